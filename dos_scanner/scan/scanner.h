// Scans as the program starts them: each with its screen, its part of the report, and the Windows monitor
// suspended.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dos_scanner/scan/scan_target.h"
#include "dos_scanner/scan/scan_tools.h"
#include "dos_scanner/scan/tree_walk.h"
#include "dos_scanner/startup/program_context.h"
#include "dos_scanner/system/critical_errors.h"
#include "dos_scanner/system/monitors.h"

namespace kavalon::tarnby {

class Scanner {
 public:
  Scanner(const ProgramContext& program, ScanTools& tools, WindowsMonitor& windowsMonitor,
          const CriticalErrors& criticalErrors)
      : program_(program), tools_(tools), windowsMonitor_(windowsMonitor), criticalErrors_(criticalErrors) {}

  // When the virus tables cannot be loaded it interrupts the console, which ends the program. When that,
  // or anything else, ends the program during the scan, the report names the paths that were to follow.
  // False when an error ended the scan before its end: the user's Cancel, Ctrl+C and signals do not count.
  bool Scan(const ScanTarget& target, std::span<const std::string> pathsAfter = {});
  // A directory and a pattern, as the user typed them.
  void ScanFileSpec(std::string_view text);
  // The finding reaches the report at once, and the next scan continues under its title.
  void ReportMemoryVirus(std::string_view name);
  // The same for the files that the drives have put back as they were before an unfinished change.
  void ReportRestoredFiles();

  // The scheduled scan, or the command line's: nobody is there to read a box.
  bool ScansWithoutMenus() const;

  bool scheduledScanRunning = false;
  // The user answered the last scan's question with Yes.
  bool viewReportRequested = false;

 private:
  // NOT_SCANNED: nothing of the path could be scanned, as the report says.
  enum class Outcome { COMPLETED, INTERRUPTED, NOT_SCANNED, FAILED };

  void ReportAtOnce(const std::vector<std::string>& lines);
  void ResetScanCounters();
  // False when an error ended it early.
  bool RunScanSession(const ScanTarget& target);
  bool IsEnhancedScan() const;
  void WriteHeader(const ScanTarget& target, const DateTime& start);
  Outcome ScanSectors(int drive);
  Outcome ScanFiles(const ScanTarget& target);
  // The error, in the report, so that a scan that it cut short does not look whole.
  Outcome Failed(std::string_view text);
  bool ScanOwnDirectory();
  Outcome Walk(std::string_view path, WalkOptions options);
  // False, after saying why, when the load failed.
  bool Loaded(VirusDataCode code);
  void AskToViewReport(bool interrupted);
  // Says in the report what asked the program to end.
  void CtrlBreakHandler();
  void ReportUnscannedPaths(std::span<const std::string> paths);

  const ProgramContext& program_;
  ScanTools& tools_;
  WindowsMonitor& windowsMonitor_;
  const CriticalErrors& criticalErrors_;

  bool memoryVirusReported_ = false;  // or restored files: the report has its title
  bool writeReportHeader_ = true;     // a scheduled run has one header for all its paths
  bool selfScanPending_ = true;
  bool tablesFailed_ = false;
};

}  // namespace kavalon::tarnby
