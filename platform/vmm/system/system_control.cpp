#include "platform/vmm/system_control.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/posix/descriptor.h"

namespace kavalon {
namespace {

constexpr char LOCK_FILE_NAME[] = "device.lock";

// The claim lasts as long as the descriptor, so it ends with the process however that ends.
Descriptor ClaimMachine(const std::filesystem::path& machineFolder, std::string_view deviceName,
                        std::string& error) {
  const std::filesystem::path path = machineFolder / LOCK_FILE_NAME;
  Descriptor lock(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (lock && flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) return lock;
  const int cause = errno;
  error = cause == EWOULDBLOCK
              ? "the machine in " + machineFolder.string() + " already has " + std::string(deviceName) +
                    " running"
              : "cannot lock " + path.string() + ": " + std::generic_category().message(cause);
  return {};
}

// Every thread that is started later inherits the mask, so the signals wait for the one that asks.
sigset_t HoldExitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  struct sigaction hangUp {};
  sigaction(SIGHUP, nullptr, &hangUp);
  if (hangUp.sa_handler != SIG_IGN) sigaddset(&signals, SIGHUP);

  // While this process is stopped, every program that touches one of its drives hangs.
  sigset_t blocked = signals;
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  return signals;
}

}  // namespace

bool RunVirtualMachineManager(const std::filesystem::path& machineFolder, const DeviceDescriptorBlock& ddb,
                              VirtualDevice& device, std::string& error) {
  // The device's descriptors lead beneath its mounts, to the files unwatched. Only root may reach them.
  if (prctl(PR_SET_DUMPABLE, 0) != 0) {
    error = "cannot keep other programs from this one's files: " + std::generic_category().message(errno);
    return false;
  }
  const sigset_t exitSignals = HoldExitSignals();
  const Descriptor claim = ClaimMachine(machineFolder, ddb.name, error);
  if (!claim || !device.MonitorControlProc(ControlMessage::DEVICE_INIT, error)) return false;

  // The machine folder may lie in a drive. A socket made before the mount could not be reached through it.
  std::unique_ptr<DeviceServer> server =
      DeviceServer::Start(machineFolder, ddb.deviceId, device.Handler(), error);
  const bool started = server != nullptr;
  if (started) {
    device.MonitorControlProc(ControlMessage::INIT_COMPLETE, error);
    int received = 0;
    sigwait(&exitSignals, &received);
    server.reset();
  }
  device.MonitorControlProc(ControlMessage::SYSTEM_EXIT, error);
  return started;
}

uint64_t MostOpenFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_max;
}

}  // namespace kavalon
