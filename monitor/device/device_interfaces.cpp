/*
 * Carries out the requests of both kinds of caller on one suspended flag, and those of Windows
 * programs also on the settings and the event queue. A caller that suspends is remembered until
 * the next resume, so that its going away can lift the suspension.
 */
#include "monitor/device/device_interfaces.h"

namespace kavalon::ostrel {

DeviceReply DeviceInterfaces::MonitorIoControl(DeviceCaller caller, uint32_t code, ByteView input,
                                               uint32_t outputCapacity) {
  DeviceReply reply;
  switch (code) {
    case IOCTL_MONITOR_READ_EVENTS:
      if (outputCapacity < MonitorEventQueue::COUNT_SIZE) return {ERROR_INSUFFICIENT_BUFFER};
      return {.output = queue_.TakeEvents(outputCapacity)};
    case IOCTL_MONITOR_OPEN: break;
    case IOCTL_MONITOR_SUSPEND: Suspend(caller); break;
    case IOCTL_MONITOR_RESUME: Resume(); break;
    case IOCTL_MONITOR_RELOAD_INI: settings_.ReadOnlineIni(); break;
    case IOCTL_MONITOR_SET_SETTINGS: {
      const std::optional<OnlineSettingsBlock> block = OnlineSettingsBlock::Parse(input);
      if (!block) return {ERROR_INVALID_PARAMETER};
      settings_.Apply(*block);
      break;
    }
    // An unknown code still empties the queue below; the early returns above leave it alone.
    default: reply.result = ERROR_NOT_SUPPORTED;
  }
  // The queue is for a caller that is watching it now; the log keeps the past.
  queue_.EmptyEventQueue();
  return reply;
}

void DeviceInterfaces::MonitorApiEntry(DeviceCaller caller, ClientRegisters& registers) {
  if (registers.ax != MONITOR_API_REQUEST) return;
  switch (registers.bx) {
    case MONITOR_API_SUSPEND: Suspend(caller); break;
    case MONITOR_API_QUERY: registers.dx = monitoringSuspended_ ? 1 : 0; break;
    default: Resume();
  }
  registers.ax = MONITOR_API_REPLY;
  registers.carry = false;
}

void DeviceInterfaces::CallerGone(DeviceCaller caller) {
  // Only a suspend that still stands counts. If A suspends, B resumes and C suspends, the end of A
  // changes nothing; if A and C have both suspended since the last resume, the end of either lifts
  // both.
  if (suspenders_.contains(caller)) Resume();
}

void DeviceInterfaces::Suspend(DeviceCaller caller) {
  suspenders_.insert(caller);
  monitoringSuspended_ = true;
}

void DeviceInterfaces::Resume() {
  suspenders_.clear();
  monitoringSuspended_ = false;
}

}  // namespace kavalon::ostrel
