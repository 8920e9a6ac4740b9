// The scan report. Lines go to a working report first, which is merged into the report when the scan ends.
// Nothing is deleted before its replacement is in place.
//
// While a working report is open, its Tarnby holds a claim on its path in the machine, which ends with the
// process however that ends. So a working report whose path nobody claims was left by a run that is over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_date.h"
#include "dos_scanner/settings/package_paths.h"
#include "dos_scanner/settings/settings.h"
#include "platform/dos/files.h"
#include "platform/machine/claim.h"

namespace kavalon::tarnby {

class ReportFile {
 public:
  // The report's name is taken now, for the whole run.
  ReportFile(Dos& dos, const DosScannerSettings& settings, const PackagePaths& paths,
             std::filesystem::path machineFolder);

  const std::string& GetReportPath() const { return reportPath_; }
  // Where the last scan's part of the report begins, also when an earlier run wrote it.
  int32_t PreviousReportStart() const;

  // Does nothing while reporting is off. Lines that have no working report to go to are dropped.
  void OpenWorkingReport();
  void MarkPreviousReportStart();

  // Begins a new part. Lines that come without a title belong to the part before them, and are added to it
  // whatever the history and size settings say, so one start-up or scheduled run never displaces its own
  // findings.
  void WriteReportTitle(const DosDate& today);
  void ReportPrintf(std::string_view line);
  // The same, after a line with the file's path unless `pathLineWritten` is set, which it then sets.
  void ReportPrintfWithPath(std::string_view name, std::string_view line, bool& pathLineWritten);
  // A horizontal line.
  void ReportRule(size_t width = FULL_RULE);

  // A working report that cannot be merged stays on the disk, as the only record of what was done.
  void FinishReport();

  // Adds what the working reports of runs that are over hold, oldest first, to the report that they were
  // meant for, and removes them. A run that was cut off, by SIGKILL or a power cut, is marked as such. Does
  // nothing while reporting is off.
  void RecoverWorkingReports();

 private:
  static constexpr size_t FULL_RULE = 66;

  bool CreateWorkingReport(std::string_view directory);
  bool MergeWorkingReport(int32_t workingLength);
  bool AppendWorkingReport();
  // At the end of the report at that path, which is created when it is missing.
  bool AppendToReport(const std::string& reportPath, std::string_view lines);
  void RecoverWorkingReport(const std::string& path, const std::string& reportPath);

  Dos& dos_;
  const DosScannerSettings& settings_;
  const PackagePaths& paths_;
  const std::filesystem::path machineFolder_;

  std::string reportPath_;
  std::string workingReportPath_;
  DosFile workingReport_;
  Claim workingReportClaim_;
  bool beginsPart_ = false;
  std::optional<int32_t> previousReportStart_;  // none until this run has reported something
  std::optional<int64_t> reportSizeLimit_;      // keeps its first value for the whole run
};

}  // namespace kavalon::tarnby
