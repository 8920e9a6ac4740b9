// The scanner's handle on the device \\.\Ostrel. While it is not open every request does nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "monitor/protocol.h"
#include "platform/vmm/device_client.h"
#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

class MonitorLink {
 public:
  MonitorLink() = default;
  MonitorLink(const MonitorLink&) = delete;
  MonitorLink& operator=(const MonitorLink&) = delete;
  // Resumes the monitor, so that no scan can leave it suspended.
  ~MonitorLink();

  bool Open(const std::filesystem::path& machineFolder);
  bool IsOpen() const { return device_ != nullptr; }

  void Suspend();
  void Resume();
  void ReloadIni();
  // All but a report name that the block cannot hold whole.
  void SetSettings(const OnlineSettings& settings);
  void ForgetEvents();
  // The detections since the last request of any kind.
  std::vector<MonitorEventRecord> ReadEvents();

 private:
  Bytes Request(uint32_t code, ByteView input = {}, uint32_t outputCapacity = 0);

  std::unique_ptr<DeviceClient> device_;
};

}  // namespace kavalon::mirrow
