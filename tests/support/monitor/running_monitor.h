// The real monitor, with its real mounts, on a temporary machine.
//
//   SKIP_WITHOUT_FUSE();
//   TempMachine machine;
//   InstallMonitor(machine, {.prompt = false, .cure = false});
//   RunningMonitor monitor(machine);
//
// Host paths, the machine's Put, and programs that the test starts then go through the hook. PutUnseen and
// the machine's Get go beneath it, as long as its drives are not changed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "monitor/protocol.h"
#include "platform/vmm/device_client.h"
#include "tests/support/machine/temp_machine.h"

#define SKIP_WITHOUT_FUSE() \
  if (const std::string& why = kavalon::WhyNoMountHere(); !why.empty()) GTEST_SKIP() << why

namespace kavalon {

// Whether this user can open /dev/fuse.
bool IsFuseAvailable();
// Why the monitor could not mount and unmount here; empty where it can. It is found out once, and without a
// mount, since one that cannot be unmounted would stay.
const std::string& WhyNoMountHere();

struct MonitorOptions {
  bool prompt = true;
  bool cure = true;  // otherwise deny access
};

// Puts Ostrel.VxD, KAVALON.CTL and Ostrel.Ini in C:\KAVALON, and the Device line in SYSTEM.INI.
void InstallMonitor(TempMachine& machine, const MonitorOptions& options = {});
// Only C:\KAVALON\Ostrel.Ini.
void WriteMonitorOptions(TempMachine& machine, const MonitorOptions& options);

// Into a directory that exists.
void PutUnseen(TempMachine& machine, std::string_view path, ByteView bytes);

// Starts C:\KAVALON\Ostrel.VxD so that it does not outlive the thread that starts it.
Command MonitorCommand(TempMachine& machine);
// Throws when no monitor comes up on the machine.
std::unique_ptr<DeviceClient> WaitForMonitor(const TempMachine& machine);
// The mount points that lie in the machine's folder.
std::vector<std::filesystem::path> MountsIn(const TempMachine& machine);

// It has no terminal. It is watching when the constructor returns, and its mounts go with it.
class RunningMonitor {
 public:
  explicit RunningMonitor(TempMachine& machine) : RunningMonitor(machine, MonitorCommand(machine)) {}
  RunningMonitor(TempMachine& machine, const Command& command);
  ~RunningMonitor();

  ChildProcess& Process() { return process_; }
  DeviceClient& Device() { return *device_; }
  bool IsSuspended();
  // Takes them out of the monitor's queue.
  std::vector<MonitorEventRecord> TakeEvents();
  // Returns when the process has ended and its mounts are gone.
  CommandResult Stop(int signal);

 private:
  const TempMachine& machine_;
  ChildProcess process_;
  std::unique_ptr<DeviceClient> device_;
};

}  // namespace kavalon
