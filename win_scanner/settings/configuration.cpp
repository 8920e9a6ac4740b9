#include "win_scanner/settings/configuration.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon::mirrow {
namespace {

SettingsList::iterator FindEntry(std::string_view text, SettingsList& list) {
  return std::find_if(list.begin(), list.end(),
                      [&](const std::string& entry) { return EqualsIgnoringCase(entry, text); });
}

std::optional<std::string> CheckReportPath(const Package& package, const std::string& path,
                                           const char* complaint) {
  // The readers move every report to the program's drive, so any other would be lost at the next start.
  const int drive = package.paths.Drive();
  if (DriveOf(path) != drive)
    return Format("%s\nThe file must be on drive %c:", complaint, DriveLetter(drive));
  if (!DosFile(package.dos, path, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING)) return complaint;
  return std::nullopt;
}

}  // namespace

Configuration::Configuration(const PackagePaths& paths)
    : scan{.reportFileName = paths.DefaultScanReport()},
      online{.reportFileName = paths.DefaultOnlineReport()} {}

std::optional<std::string> ValidateReportFileNames(const Package& package, std::string_view scanReport,
                                                   std::string_view onlineReport) {
  constexpr const char* SAME_NAMES = "The report file names for MIRROW and OSTREL\ncan't be same";
  const std::string scanPath = package.paths.ReportPath(scanReport);
  const std::string onlinePath = package.paths.ReportPath(onlineReport);
  if (EqualsIgnoringCase(scanPath, onlinePath)) return SAME_NAMES;
  if (auto fault = CheckReportPath(package, scanPath, "Mirrow scan report file name is invalid"))
    return fault;
  if (auto fault = CheckReportPath(package, onlinePath, "Ostrel scan report file name is invalid")) {
    return fault;
  }
  // Only now that both exist does it show whether two spellings lead to one file.
  if (package.dos.IsSameFile(scanPath, onlinePath)) return SAME_NAMES;
  return std::nullopt;
}

bool AppendSettingsListEntry(std::string_view text, SettingsList& list) {
  if (FindEntry(text, list) != list.end()) return false;
  list.emplace_back(text);
  return true;
}

void RemoveSettingsListEntry(std::string_view text, SettingsList& list) {
  if (const auto entry = FindEntry(text, list); entry != list.end()) list.erase(entry);
}

}  // namespace kavalon::mirrow
