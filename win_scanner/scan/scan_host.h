// The scan of one file: runs the engine over it, asks the user, cures, counts and reports.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cures/file_change.h"
#include "engine/cures/run_named_cures.h"
#include "engine/engine.h"
#include "win_scanner/scan/scan_context.h"

namespace kavalon::mirrow {

enum class ScanVerdict {
  NOT_SCANNED,  // exempt, empty or unreadable
  CLEAN,
  CURED,     // it was infected and has been found clean since
  INFECTED,  // it was infected and is not known to be clean
  REMOVED,   // renamed or deleted as a dropper
};

class ScanHost : private FindingOperations, private OutputOperations {
 public:
  // The virus data must be loaded.
  ScanHost(const ScanContext& context, FileOperations& files, MemoryOperations& memory, VirusData& data,
           std::span<const NamedCureEntry> namedCures = NamedCureTable());
  ScanHost(const ScanHost&) = delete;
  ScanHost& operator=(const ScanHost&) = delete;

  // However many viruses it holds, the file counts once. What was found and done is left as the run's event.
  ScanVerdict ScanFoundFile(std::string_view name);
  // Tells, each in a row and a report record, the files that the drives have put back as they were before
  // an unfinished change.
  void TellRestoredFiles();
  // What became of a file that is no user's, in a row of its own and a report record. The row does not
  // become the run's event.
  void TellAbout(const std::string& path, const std::string& line);

 private:
  // For these CURED means that a cure was made, and the file has to be scanned again.
  ScanVerdict ScanPass(std::string_view name);
  ScanVerdict TellNamedResult(NamedCureResult result);
  ScanVerdict CureFileByVirusNumber(std::string_view name, uint16_t virusNumber);
  ScanVerdict HandleRepeatedVirus(std::string_view name);

  ScanVerdict ScanFileWithRescan(std::string_view name);
  ScanVerdict ReportUnscanned(const std::string& message);
  void RecordInfection(std::string_view virusName);
  bool AskWhetherToCure();
  void SetResult(std::string_view actionText, std::string_view reported);
  // The report hears of a cure only once the passes' change has held, and of all that follows it after it.
  void SetCuredResult(std::string_view actionText, std::string_view reported);
  void Report(std::function<void()> write);
  // What was held back, in its order; the cures only when they hold.
  void WriteHeldReport(bool curesHold);
  ScanVerdict TellChangedSinceScan();
  ScanVerdict TellNoVaccine();
  ScanVerdict TellCureError();

  bool ReportVirusFound(std::string_view path, uint16_t virusNumber) override;
  bool ConfirmNamedCure(std::string_view virusName) override;
  bool HandleOverwrittenFile(std::string_view path) override;

  // What the engine reports goes under the file's record, as the engine's messages do.
  void ReportPrintf(std::string_view line) override;
  void ReportPrintfWithPath(std::string_view path, std::string_view line) override;

  ScanContext context_;
  EngineSettings engineSettings_;
  ScanState scan_;
  TraceState trace_;
  MacroState macro_;
  Engine engine_;

  // Of the file in hand.
  bool infected_ = false;
  PassesOverFile* passes_ = nullptr;  // those of ScanFileWithRescan
  bool namedCureWanted_ = false;
  std::string_view removalError_;  // says more than the engine can about a dropper that stayed
  ScanVerdict signatureVerdict_ = ScanVerdict::INFECTED;
  // A write to the report, from the first cure on, until the passes' change ends.
  struct HeldReport {
    std::function<void()> write;
    bool isCure = false;
  };
  std::vector<HeldReport> heldReport_;
  bool scanAgain_ = false;  // the file changed before its cure could be made
  bool curesHeld_ = false;  // the file's passes ended with a cure of this program's
};

}  // namespace kavalon::mirrow
