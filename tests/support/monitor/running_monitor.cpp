/*
 * Installs the resident monitor on a temporary machine, runs it as a child process and ties its
 * life to an object. Setup writes the definitions, program, options and SYSTEM.INI, and has to
 * come before the start. The constructor then polls until a device connection exists, and later
 * queries go over that connection. Stop and the destructor both signal the process, wait for it,
 * and then wait for the machine's mounts to leave /proc/self/mounts.
 */
#include "tests/support/monitor/running_monitor.h"

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "tests/support/engine/virus_sources.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t WHOLE_QUEUE = 4096;

}  // namespace

bool IsFuseAvailable() { return access("/dev/fuse", R_OK | W_OK) == 0; }

const std::string& WhyNoMountHere() {
  static const std::string why = []() -> std::string {
    if (!IsFuseAvailable()) return "The monitor needs /dev/fuse, which this user cannot open.";
    // Root unmounts by itself. Anyone else asks fusermount3, which must find the mount in /etc/mtab: in a
    // chroot that has none, every mount would stay. Asked quietly to unmount a folder that is no mount
    // point, it says nothing where it can read the table.
    if (geteuid() == 0) return {};
    const TempFolder folder;
    const CommandResult result =
        RunCommand({.arguments = {"fusermount3", "-u", "-q", "-z", "--", folder.Path()}});
    // The exit code is not looked at, since unmounting a plain folder fails either way; only text
    // on standard error counts.
    if (result.errors.empty()) return {};
    return "No mount could be undone here. " + std::string(Trim(result.errors));
  }();
  return why;
}

void InstallMonitor(TempMachine& machine, const MonitorOptions& options) {
  machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(ShippedDefinitions()));
  const fs::path program = machine.HostPath("C:\\KAVALON\\Ostrel.VxD");
  // A process of the last monitor may still be running from the old file, which then takes no writes.
  fs::remove(program);
  // Without options copy_file fails on an existing target, so a second install on one machine
  // depends on the removal above.
  fs::copy_file(MONITOR_PROGRAM, program);
  WriteMonitorOptions(machine, options);
  machine.PutText("C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\nDevice=C:\\KAVALON\\Ostrel.VxD\r\n");
}

void WriteMonitorOptions(TempMachine& machine, const MonitorOptions& options) {
  machine.PutText("C:\\KAVALON\\Ostrel.Ini",
                  Format("[OnLine]\r\nPrompt = %s\r\nOperation = %s\r\n", options.prompt ? "Yes" : "No",
                         options.cure ? "Cure" : "DenyAccess"));
}

void PutUnseen(TempMachine& machine, std::string_view path, ByteView bytes) {
  const DosFile file(machine.TheDos(NameStyle::LONG), path, FileAccess::READ_WRITE, OpenAction::REPLACE);
  if (!file || !file.Append(bytes)) throw std::runtime_error("Cannot write " + std::string(path));
}

Command MonitorCommand(TempMachine& machine) {
  // setpriv sets the signal and then becomes the monitor by exec, so signals sent to the child
  // reach the monitor itself.
  return machine.CommandOf({"setpriv", "--pdeathsig", "KILL", machine.HostPath("C:\\KAVALON\\Ostrel.VxD")});
}

std::unique_ptr<DeviceClient> WaitForMonitor(const TempMachine& machine) {
  std::unique_ptr<DeviceClient> device;
  if (!WaitUntil(
          [&] { return (device = ConnectToDevice(machine.Folder(), MONITOR_DEVICE_ID)) != nullptr; })) {
    throw std::runtime_error("The monitor has not come up");
  }
  return device;
}

std::vector<fs::path> MountsIn(const TempMachine& machine) {
  std::vector<fs::path> mounts;
  std::ifstream table("/proc/self/mounts");
  for (std::string line; std::getline(table, line);) {
    const fs::path point = Split(line, ' ').at(1);
    // With the machine in /tmp/m, the mount /tmp/m/c gives "c" and is kept, while /proc gives
    // "../../proc" and is passed over.
    if (*point.lexically_relative(machine.Folder()).begin() != "..") mounts.push_back(point);
  }
  return mounts;
}

RunningMonitor::RunningMonitor(TempMachine& machine, const Command& command)
    : machine_(machine), process_(command) {
  // The wait also ends when the process does, so a failed start is reported at once with its own
  // error text instead of using up the time limit.
  WaitUntil([&] { return !process_.IsRunning() || IsVirtualMachineManagerRunning(machine.Folder()); });
  if (!process_.IsRunning()) throw std::runtime_error("The monitor has ended: " + process_.Errors());
  device_ = WaitForMonitor(machine);
}

RunningMonitor::~RunningMonitor() {
  if (process_.IsRunning()) process_.Signal(SIGTERM);
  // SIGKILL is sent only if SIGTERM has not ended the process within the wait. A mount that stays
  // is not reported here, since a destructor must not throw; Stop does report it.
  if (!WaitUntil([&] { return !process_.IsRunning(); })) process_.Signal(SIGKILL);
  WaitUntil([&] { return MountsIn(machine_).empty(); });
}

bool RunningMonitor::IsSuspended() {
  return device_->CallApi({.ax = MONITOR_API_REQUEST, .bx = MONITOR_API_QUERY}).value().dx != 0;
}

std::vector<MonitorEventRecord> RunningMonitor::TakeEvents() {
  return ParseMonitorEvents(device_->IoControl(IOCTL_MONITOR_READ_EVENTS, {}, WHOLE_QUEUE).value().output);
}

CommandResult RunningMonitor::Stop(int signal) {
  process_.Signal(signal);
  CommandResult result = process_.Wait();
  if (!WaitUntil([&] { return MountsIn(machine_).empty(); })) throw std::runtime_error("A mount has stayed");
  return result;
}

}  // namespace kavalon
