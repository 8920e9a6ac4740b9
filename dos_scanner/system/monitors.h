// The package's two on-line monitors, which must not watch while the scanner handles infected files. The
// DOS resident one rests for the scanner's whole life, the Windows 95 one during each scan.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/real_memory.h"
#include "dos_scanner/resident/monitor_configuration.h"
#include "platform/bios/residents.h"
#include "platform/dos/dos.h"
#include "platform/vmm/device_client.h"

namespace kavalon::tarnby {

// Whether a local disk from C: to H: holds the DOS resident monitor's program.
bool IsMonitorInstalled(Dos& dos);

class DosMonitor {
 public:
  DosMonitor(const Residents& residents, RealMemory memory) : residents_(residents), memory_(memory) {}

  // False when no monitor is resident. It is looked for on the first call only.
  bool SetDosMonitorSuspended(bool suspended);

  // Whether the monitor was found, and had its tables set up.
  bool TakesSettings() const { return dosMonitorControlBlock_ && dosMonitorTablePointer_ != FarPointer{}; }
  // These write into the control block, and do nothing without one.
  void PushSettingsToMonitor(MonitorConfiguration& configuration);
  void PushPermissionsToMonitor(const FilePermissions& entries);

 private:
  void FindDosMonitor();
  void Poke(FarPointer at, ByteView bytes) { memory_.At(at, bytes.size()).Put(0, bytes); }

  const Residents& residents_;
  RealMemory memory_;
  bool dosMonitorSearchPending_ = true;
  std::optional<FarPointer> dosMonitorControlBlock_;
  FarPointer dosMonitorTablePointer_;
};

class WindowsMonitor {
 public:
  // False without Windows, or without the monitor loaded in it.
  bool GetMonitorVxdEntry(const std::filesystem::path& machineFolder);
  // MONITOR_API_SUSPEND or MONITOR_API_RESUME. Nothing happens without an entry.
  void CallMonitorVxd(uint16_t function);

 private:
  std::unique_ptr<DeviceClient> monitorVxdEntry_;
};

}  // namespace kavalon::tarnby
