// The monitor's parts, wired together. It needs no mount and no socket: whoever has those calls its hook and
// its device interfaces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "monitor/device/device_interfaces.h"
#include "monitor/hook/monitor_hook.h"

namespace kavalon::ostrel {

class Monitor {
 public:
  // OSTREL.INI and the virus data file are left to the first scan.
  // `notes` gets a line for each file that the monitor has put back as it was.
  Monitor(Machine& machine, const Clock& clock, MessageScreen& screen, std::ostream& notes);

  MonitorHook& Hook() { return hook_; }
  // Waits for the running scan, and the alert on screen says meanwhile that the monitor is stopping.
  // The notices that are left are seen before it returns.
  void ShutdownMonitor() {
    alerts_.NoteStopPending();
    hook_.ShutdownMonitor();
    alerts_.AwaitAllSeen();
  }
  void AwaitAlertsSeen() { alerts_.AwaitAllSeen(); }
  DeviceInterfaces& Interfaces() { return interfaces_; }

 private:
  // The log's, and the one of the start; each scan lane has its own.
  std::unique_ptr<Dos> dos_;
  std::string installDirectory_;
  SettingsStore settings_;
  MonitorEventQueue queue_;
  DeviceInterfaces interfaces_;
  Alerts alerts_;
  EventRecorder events_;
  CurePrompt prompt_;
  OpenFileTable openFiles_;
  EngineStart start_;
  std::vector<std::unique_ptr<ScanLane>> lanes_;
  MonitorHook hook_;
};

}  // namespace kavalon::ostrel
