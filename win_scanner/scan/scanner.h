// All of scanning, as the windows see it: what start-up loads, and the scan of one directory tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/virus_data.h"
#include "hosting/dos_file_operations.h"
#include "hosting/machine_memory_operations.h"
#include "platform/machine/machine.h"
#include "win_scanner/integrity/control_file.h"
#include "win_scanner/scan/report.h"
#include "win_scanner/scan/scan_window.h"
#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

class Scanner {
 public:
  // It keeps the references, and each scan goes by the settings as they are then. The Dos has long names.
  Scanner(Machine& machine, Dos& dos, const PackagePaths& paths, const ScanSettings& settings);
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Once at start-up. The text of the failure, after which nothing may be scanned, or none.
  std::optional<std::string_view> LoadVirusData();
  // Once at start-up. Scans do without the file when it cannot be had.
  void OpenIntegrityControlFile();

  // Writes a report record for each file that the drives have put back as it was before an unfinished
  // change, since they were last asked, and gives the lines. Scans tell theirs themselves.
  std::string ReportRestoredFiles();

  // When a scan window opens.
  void DeleteLastScanReport();
  // One whole scan: drops the older reports unless history is kept, writes the report's header, walks the
  // tree, updates the progress once more and writes the statistics. The current directory is put back.
  void Scan(std::string_view startDirectory, ScanRunState& run, ScanWindow& window);

 private:
  Dos& dos_;
  const ScanSettings& settings_;
  DosFileOperations files_;
  MachineMemoryOperations memory_;
  VirusData data_;
  IntegrityControlFile controlFile_;
  ReportWriter report_;
};

}  // namespace kavalon::mirrow
