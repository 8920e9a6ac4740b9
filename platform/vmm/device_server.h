// The device's side of the socket that device_client.h connects to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/vmm/device_client.h"

namespace kavalon {

// One connection, for as long as it lasts. Numbers are not used again.
using DeviceCaller = uint64_t;

// Called on the server's thread, one call at a time.
class DeviceHandler {
 public:
  virtual ~DeviceHandler() = default;

  virtual DeviceReply MonitorIoControl(DeviceCaller caller, uint32_t code, ByteView input,
                                       uint32_t outputCapacity) = 0;
  virtual void MonitorApiEntry(DeviceCaller caller, ClientRegisters& registers) = 0;
  // The caller has closed the device, or has ended.
  virtual void CallerGone(DeviceCaller caller) = 0;
};

// Serves until it is destroyed, and then takes its socket away.
class DeviceServer {
 public:
  // A socket that an earlier device left behind is replaced, so the caller must know that none is loaded.
  // On failure: none, and one line that names the cause.
  static std::unique_ptr<DeviceServer> Start(const std::filesystem::path& machineFolder, uint16_t deviceId,
                                             DeviceHandler& handler, std::string& error);
  virtual ~DeviceServer() = default;
};

}  // namespace kavalon
