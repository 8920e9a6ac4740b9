/*
 * Supplies the default report names, checks a new report name against the other program's report,
 * and edits the lists in the settings. The name check works on absolute paths and goes from
 * comparing texts to touching the disk, so that a name refused early creates no file. The list
 * functions share one search without regard to case.
 */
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

}  // namespace

Configuration::Configuration(const PackagePaths& paths)
    : scan{.reportFileName = paths.DefaultScanReport()},
      online{.reportFileName = paths.DefaultOnlineReport()} {}

std::optional<std::string> ValidateReportFileNames(const Package& package, ReportOwner owner,
                                                   std::string_view name, std::string_view otherName) {
  constexpr const char* SAME_NAMES = "The report file names for MIRROW and OSTREL\ncan't be same";
  const bool isOnline = owner == ReportOwner::OSTREL;
  const char* invalid =
      isOnline ? "Ostrel scan report file name is invalid" : "Mirrow scan report file name is invalid";
  // Made absolute first, so that with the program on drive C "a.log" and "C:\KAVALON\A.LOG"
  // already count as the same name here.
  const std::string path = package.paths.ReportPath(name);
  const std::string otherPath = package.paths.ReportPath(otherName);
  if (EqualsIgnoringCase(path, otherPath)) return SAME_NAMES;

  // Neither would be read back: every report moves to the program's drive, and to the monitor a ';' begins a
  // comment.
  const int drive = package.paths.Drive();
  if (DriveOf(path) != drive) return Format("%s\nThe file must be on drive %c:", invalid, DriveLetter(drive));
  if (isOnline && path.find(';') != std::string::npos)
    return Format("%s\nIt cannot hold a semicolon", invalid);

  // The temporary lasts no longer than this condition. Nothing here removes a file that it
  // created, even when the next check refuses the name.
  if (!DosFile(package.dos, path, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING)) return invalid;
  // Only now that the file exists does it show whether two spellings lead to it.
  if (package.dos.IsSameFile(path, otherPath)) return SAME_NAMES;
  return std::nullopt;
}

bool AppendSettingsListEntry(std::string_view text, SettingsList& list) {
  if (FindEntry(text, list) != list.end()) return false;
  list.emplace_back(text);
  return true;
}

void RemoveSettingsListEntry(std::string_view text, SettingsList& list) {
  // Takes out the first match alone. A list read from an INI file can hold an entry twice, as the
  // reader does not look for duplicates.
  if (const auto entry = FindEntry(text, list); entry != list.end()) list.erase(entry);
}

}  // namespace kavalon::mirrow
