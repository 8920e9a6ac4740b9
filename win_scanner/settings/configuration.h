// The scanner's and the monitor's settings in memory, and their way to and from MIRROW.INI and OSTREL.INI.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

constexpr int MIN_SCAN_REPORT_SIZE_IN_KB = 5;
constexpr int MIN_ONLINE_REPORT_SIZE_IN_KB = 1;
constexpr int MAX_REPORT_SIZE_IN_KB = 999;
constexpr int MAX_REPORT_NAME_LENGTH = 199;
constexpr int MAX_LIST_ENTRY_LENGTH = 255;

// The installed package: the disks that it is on, and where its files are.
struct Package {
  Dos& dos;
  PackagePaths paths;
};

struct Configuration {
  // The defaults.
  explicit Configuration(const PackagePaths& paths);

  ScanSettings scan;
  OnlineSettings online;
};

// False when the file cannot be read. What a file does not set stays as it is.
bool ReadMirrowIni(const Package& package, Configuration& configuration);
bool ReadOstrelIni(const Package& package, OnlineSettings& online);

// False when the file is read-only or cannot be written whole; it is then unchanged.
bool WriteMirrowIni(const Package& package, const ScanSettings& scan);
bool WriteOstrelIni(const Package& package, const OnlineSettings& online);

enum class ReportOwner { MIRROW, OSTREL };

// What is wrong with a new name for the owner's report, or none when it can be written and is not the other
// report. Creates the file if need be. The other name need not be usable, so that two bad ones can be mended
// one after the other.
std::optional<std::string> ValidateReportFileNames(const Package& package, ReportOwner owner,
                                                   std::string_view name, std::string_view otherName);

// Entries are equal without regard to case. False, and no change, when the list has the entry already.
bool AppendSettingsListEntry(std::string_view text, SettingsList& list);
void RemoveSettingsListEntry(std::string_view text, SettingsList& list);

}  // namespace kavalon::mirrow
