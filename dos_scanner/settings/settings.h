// The DOS scanner's own settings. They are read once, edited by the Configure dialogs, and written only
// when the user asks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavalon::tarnby {

// The dialogs and the report call these "Enhanced" and "Normal".
enum ScanType { SCAN_TYPE_ALL = 1, SCAN_TYPE_MODIFIED = 2 };

constexpr size_t MAX_INCLUDED_SPECS = 10;
constexpr size_t MAX_EXCLUDED_PATHS = 20;
constexpr size_t MAX_SCHEDULED_PATHS = 10;
constexpr int FILE_SPEC_LENGTH = 15;

struct DosScannerSettings {
  bool cureViruses = true;
  bool promptBeforeAction = true;
  ScanType normalScanType = SCAN_TYPE_MODIFIED;
  bool suspiciousMacroCheck = false;
  bool displaySuspiciousMacros = false;
  bool suspiciousMacroCure = false;

  std::vector<std::string> includeFileSpecs;
  std::vector<std::string> excludeFilePaths;

  std::vector<std::string> scheduledScanPaths = {"C:\\"};
  ScanType scheduledScanType = SCAN_TYPE_MODIFIED;
  int scanInterval = 1;  // in days
  int scanDay = 728620;  // the day number from which the schedule counts
  int scanIntervalAsRead = -1;

  bool generateReport = true;
  std::string reportFileName = "REPORT.DOC";
  bool maintainHistory = true;
  int reportFileSizeInKb = 100;

  bool scanMemoryUnderDos = true;
  bool scanMemoryUnderWindows = true;

  bool operator==(const DosScannerSettings&) const = default;
};

// Whether TARNBY.INI gives the text back as it is: its reader drops blanks and comments.
bool IsStorableValue(std::string_view text);

// The report replaces whatever has its name, so a name that leads out of the package's directory, or to
// one of the package's files, is refused and the present one stays.
void SetReportFileName(DosScannerSettings& settings, std::string_view name);

}  // namespace kavalon::tarnby
