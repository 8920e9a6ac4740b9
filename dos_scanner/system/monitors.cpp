#include "dos_scanner/system/monitors.h"

#include <utility>

#include "base/dos_path.h"
#include "dos_scanner/system/drives.h"
#include "monitor/protocol.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

constexpr int LAST_MONITOR_DRIVE = 'H' - 'A';

// Offsets in the DOS resident monitor's control block.
constexpr int ACCEPTS_LEVEL = -1;
constexpr int TABLE_POINTER = 0x10;
constexpr int SUSPEND_FLAGS = 0x30;
constexpr size_t SUSPEND_FLAG_COUNT = 3;
constexpr int PERMISSIONS = 0x52C;
constexpr int DISABLED = 0x722;
constexpr int OPTIONS = 0x725;
constexpr int LEVEL = 0x72F;
constexpr int LOG_FILE_NAME = 0x730;

}  // namespace

bool IsMonitorInstalled(Dos& dos) {
  for (int drive = DRIVE_C; drive <= LAST_MONITOR_DRIVE; ++drive) {
    if (GetDriveKind(dos, drive) != DriveKind::LOCAL_DISK) continue;
    for (const char* program : {"KAVALON\\OSTREL.SYS", "KAVALON\\OSTREL.386"}) {
      if (PathExists(dos, RootOf(drive) + program)) return true;
    }
  }
  return false;
}

bool DosMonitor::SetDosMonitorSuspended(bool suspended) {
  if (std::exchange(dosMonitorSearchPending_, false)) FindDosMonitor();
  if (!dosMonitorControlBlock_) return false;
  memory_.At(*dosMonitorControlBlock_ + SUSPEND_FLAGS, SUSPEND_FLAG_COUNT).Fill(suspended ? 1 : 0);
  return true;
}

void DosMonitor::PushSettingsToMonitor(MonitorConfiguration& configuration) {
  if (!dosMonitorControlBlock_) return;
  const FarPointer block = *dosMonitorControlBlock_;
  MonitorSettingsFile& settings = configuration.monitorSettingsRecord;
  settings.monitorState = 0;
  Poke(block + OPTIONS, settings.OptionBytes());
  Poke(block + LOG_FILE_NAME, AsBytes(settings.logFileName + '\0'));
  memory_.PokeRealByte(block + DISABLED, configuration.monitoringDisabled ? 1 : 0);
  if (configuration.monitoringDisabled) {
    memory_.PokeRealByte(block + LEVEL, LEVEL_MINIMAL);
  } else if (memory_.PeekRealByte(block + ACCEPTS_LEVEL) != 0) {
    memory_.PokeRealByte(block + LEVEL, settings.level);
  }
}

void DosMonitor::PushPermissionsToMonitor(const FilePermissions& entries) {
  if (dosMonitorControlBlock_) Poke(*dosMonitorControlBlock_ + PERMISSIONS, PermissionRecords(entries));
}

void DosMonitor::FindDosMonitor() {
  dosMonitorControlBlock_ = residents_.dosMonitorControlBlock;
  if (!dosMonitorControlBlock_) return;
  dosMonitorTablePointer_ = memory_.PeekFarPointer(*dosMonitorControlBlock_ + TABLE_POINTER);
}

bool WindowsMonitor::GetMonitorVxdEntry(const std::filesystem::path& machineFolder) {
  monitorVxdEntry_ = ConnectToDevice(machineFolder, MONITOR_DEVICE_ID);
  return monitorVxdEntry_ != nullptr;
}

void WindowsMonitor::CallMonitorVxd(uint16_t function) {
  if (monitorVxdEntry_) monitorVxdEntry_->CallApi({.ax = MONITOR_API_REQUEST, .bx = function});
}

}  // namespace kavalon::tarnby
