// The package's two on-line monitors, which must not watch while the scanner handles infected files. The
// DOS resident one rests for the scanner's whole life, the Windows 95 one during each scan.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/real_memory.h"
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

  std::optional<FarPointer> ControlBlock() const { return dosMonitorControlBlock_; }
  // Null until the monitor is ready to take settings.
  FarPointer TablePointer() const { return dosMonitorTablePointer_; }

 private:
  void FindDosMonitor();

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
