// The callers' side of the machine's virtual device: DeviceIoControl and the V86 entry. Both travel over
// one Unix socket in the machine folder, which only its owner can use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/bytes.h"

namespace kavalon {

struct ClientRegisters {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t dx = 0;
  bool carry = false;
};

struct DeviceReply {
  uint32_t result = 0;  // 0, or a Win32 error code
  Bytes output;
};

// Each call gives none when the device has gone away. A suspension lasts no longer than the client that asked
// for it, so keep the client until the resume.
class DeviceClient {
 public:
  virtual ~DeviceClient() = default;

  virtual std::optional<DeviceReply> IoControl(uint32_t code, ByteView input, uint32_t outputCapacity) = 0;
  virtual std::optional<ClientRegisters> CallApi(ClientRegisters registers) = 0;
};

// Connects without sending any control code. None unless a device with that identifier is loaded.
std::unique_ptr<DeviceClient> ConnectToDevice(const std::filesystem::path& machineFolder, uint16_t deviceId);

// Windows runs, in enhanced mode, exactly while the machine's device is loaded.
bool IsVirtualMachineManagerRunning(const std::filesystem::path& machineFolder);

}  // namespace kavalon
