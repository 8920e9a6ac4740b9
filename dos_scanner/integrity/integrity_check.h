// What Tarnby does with a file that the integrity database tracks.
#pragma once

#include <string_view>

#include "dos_scanner/scan/scan_tools.h"
#include "integrity/file_records.h"

namespace kavalon::tarnby {

class IntegrityCheck {
 public:
  // With `forceRescan` unchanged files go to the engine too.
  IntegrityCheck(TextUi& ui, ScanTools& tools, bool forceRescan)
      : ui_(ui), tools_(tools), forceRescan_(forceRescan) {}

  // A new file is scanned and recorded. A known one is scanned when it has changed, and the change is
  // reconstructed, taken into the record or skipped. Only a file that was found clean ever becomes the
  // reference.
  void ScanTrackedFile(FileRecords& records, std::string_view name);

 private:
  // In the order of the buttons.
  enum class Choice { RECONSTRUCT, UPDATE, SKIP };

  struct Verdict {
    bool wasInfected;
    bool isClean;  // now, and no check was left out
  };

  void CheckFileIntegrity(KnownFile& file);
  void HandleModification(KnownFile& file);
  Verdict ScanWithEngine(std::string_view name);
  void ReportInvalidSize(const std::string& name);
  void ReportModification(const std::string& name);
  Choice AskAboutModification(const std::string& name);
  void Reconstruct(KnownFile& file);

  TextUi& ui_;
  ScanTools& tools_;
  bool forceRescan_;
};

}  // namespace kavalon::tarnby
