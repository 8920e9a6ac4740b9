// The two ways into the monitor: DeviceIoControl for Windows programs, and the V86 entry for DOS programs.
#pragma once

#include <atomic>
#include <set>

#include "monitor/events/event_queue.h"
#include "monitor/settings/online_settings.h"
#include "platform/vmm/device_server.h"

namespace kavalon::ostrel {

enum Win32Error : uint32_t {
  ERROR_NOT_SUPPORTED = 50,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_INSUFFICIENT_BUFFER = 122,
};

class DeviceInterfaces : public DeviceHandler {
 public:
  DeviceInterfaces(SettingsStore& settings, MonitorEventQueue& queue) : settings_(settings), queue_(queue) {}

  // One flag, not a count: a resume from any caller undoes every suspend.
  const std::atomic<bool>& MonitoringSuspended() const { return monitoringSuspended_; }

  DeviceReply MonitorIoControl(DeviceCaller caller, uint32_t code, ByteView input,
                               uint32_t outputCapacity) override;
  void MonitorApiEntry(DeviceCaller caller, ClientRegisters& registers) override;
  // A scanner that dies in the middle of a scan must not leave the machine unwatched.
  void CallerGone(DeviceCaller caller) override;

 private:
  void Suspend(DeviceCaller caller);
  void Resume();

  SettingsStore& settings_;
  MonitorEventQueue& queue_;
  std::atomic<bool> monitoringSuspended_ = false;
  std::set<DeviceCaller> suspenders_;
};

}  // namespace kavalon::ostrel
