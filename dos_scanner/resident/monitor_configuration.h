// What the scanner keeps for the DOS resident monitor. The dialogs change it, and its two files follow only
// when the configuration is saved.
#pragma once

#include <optional>

#include "dos_scanner/resident/file_permissions.h"
#include "dos_scanner/resident/monitor_settings.h"
#include "platform/dos/dos.h"

namespace kavalon::tarnby {

struct MonitorConfiguration {
  MonitorSettingsFile monitorSettingsRecord;
  // For this run only: the file has no place for it, and gets the lowest level instead.
  bool monitoringDisabled = false;
  // None until the Compatibility dialog has been opened.
  std::optional<FilePermissions> keptPermissions;
};

// The defaults for a file that is missing, short or altered.
MonitorSettingsFile LoadMonitorSettings(Dos& dos);
// Empty for a file that is missing or of another kind.
FilePermissions LoadFilePermissions(Dos& dos);

// Both leave their file read-only, hidden and system. On failure it has its old contents.
bool SaveMonitorSettings(Dos& dos, const MonitorSettingsFile& settings);
bool SaveFilePermissions(Dos& dos, const FilePermissions& entries);
// The settings, and the permissions once there are any. One is tried even when the other fails.
bool SaveMonitorConfiguration(Dos& dos, const MonitorConfiguration& configuration);

}  // namespace kavalon::tarnby
