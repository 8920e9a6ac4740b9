/*
 * Puts the file system hook in at device init, prints which drives it covers once init is
 * complete, and at system exit shuts the monitor down before the hook is dropped.
 */
#include "monitor/device/device_control.h"

#include <functional>

#include "base/dos_path.h"

namespace kavalon::ostrel {

bool MonitorDevice::MonitorControlProc(ControlMessage message, std::string& error) {
  switch (message) {
    case ControlMessage::DEVICE_INIT: return MonitorDeviceInit(error);
    case ControlMessage::INIT_COMPLETE: AnnounceDrives(); break;
    case ControlMessage::SYSTEM_EXIT:
      monitor_.ShutdownMonitor();
      hook_.reset();
      break;
  }
  return true;
}

bool MonitorDevice::MonitorDeviceInit(std::string& error) {
  // The hook keeps a bare pointer to what monitor_ hands out, so hook_ must be gone before
  // monitor_ is.
  hook_ = InstallFileSystemApiHook(
      machine_, std::bind_front(&MonitorHook::MonitorFileSystemHook, &monitor_.Hook()), error);
  return hook_ != nullptr;
}

void MonitorDevice::AnnounceDrives() {
  std::string drives;
  for (const HookedDrive& hooked : hook_->Drives()) {
    if (!drives.empty()) drives += ", ";
    drives += DriveLetter(hooked.drive) + (": at " + hooked.folder.string());
  }
  output_ << "Ostrel is watching " << drives << " (a shell that is there already must cd there again). "
          << "Press Ctrl+C to stop it." << std::endl;
}

}  // namespace kavalon::ostrel
