// The monitor as a virtual device: its start-up and its shut-down.
#pragma once

#include <memory>
#include <ostream>

#include "monitor/monitor.h"
#include "platform/vmm/file_system_manager.h"
#include "platform/vmm/system_control.h"

namespace kavalon::ostrel {

constexpr DeviceDescriptorBlock OSTREL_DDB = {.deviceId = MONITOR_DEVICE_ID, .name = "Ostrel"};

class MonitorDevice : public VirtualDevice {
 public:
  // `output` gets the line that says what is being watched, and the monitor's notes.
  MonitorDevice(Machine& machine, MessageScreen& screen, std::ostream& output)
      : machine_(machine), monitor_(machine, machine.TheClock(), screen, output), output_(output) {}

  bool MonitorControlProc(ControlMessage message, std::string& error) override;
  DeviceHandler& Handler() override { return monitor_.Interfaces(); }

 private:
  bool MonitorDeviceInit(std::string& error);
  void AnnounceDrives();

  Machine& machine_;
  Monitor monitor_;
  std::ostream& output_;
  std::unique_ptr<InstalledHook> hook_;
};

}  // namespace kavalon::ostrel
