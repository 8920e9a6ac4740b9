// The life of "Windows" on a machine: it starts with its one device, and runs until it is told to end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/vmm/device_server.h"

namespace kavalon {

struct DeviceDescriptorBlock {
  uint16_t deviceId = 0;
  std::string_view name;  // for messages
};

enum class ControlMessage {
  DEVICE_INIT,
  INIT_COMPLETE,  // callers can reach the device from now on
  SYSTEM_EXIT,    // and no longer; it is sent whenever DEVICE_INIT has succeeded
};

class VirtualDevice {
 public:
  virtual ~VirtualDevice() = default;

  // On failure it gives one line that names the cause. Only DEVICE_INIT can fail.
  virtual bool MonitorControlProc(ControlMessage message, std::string& error) = 0;
  // Asked for after DEVICE_INIT.
  virtual DeviceHandler& Handler() = 0;
};

// Runs the device until SIGTERM, SIGINT or SIGHUP. It must be called before any thread is started. False,
// and one line that names the cause, when the device cannot be loaded or the machine is running already.
bool RunVirtualMachineManager(const std::filesystem::path& machineFolder, const DeviceDescriptorBlock& ddb,
                              VirtualDevice& device, std::string& error);

// The most files that this process can have open at once, the limit that it may raise itself to.
uint64_t MostOpenFiles();

}  // namespace kavalon
