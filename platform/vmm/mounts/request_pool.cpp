#include "platform/vmm/mounts/request_pool.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kavalon::vmm {
namespace {

using SignalSet = uint64_t;

constexpr SignalSet Bit(int signal) { return SignalSet{1} << (signal - 1); }

// Those that only stop a program, or do nothing, unless it catches them.
constexpr SignalSet HARMLESS_BY_DEFAULT = Bit(SIGCHLD) | Bit(SIGCONT) | Bit(SIGSTOP) | Bit(SIGTSTP) |
                                          Bit(SIGTTIN) | Bit(SIGTTOU) | Bit(SIGURG) | Bit(SIGWINCH);

struct ThreadSignals {
  SignalSet pending = 0;
  SignalSet blocked = 0;
  SignalSet ignored = 0;
  SignalSet caught = 0;
};

std::optional<ThreadSignals> SignalsOf(pid_t thread) {
  std::ifstream status("/proc/" + std::to_string(thread) + "/status");
  if (!status) return std::nullopt;
  ThreadSignals signals;
  const std::pair<std::string_view, SignalSet*> fields[] = {{"SigPnd:", &signals.pending},
                                                            {"ShdPnd:", &signals.pending},
                                                            {"SigBlk:", &signals.blocked},
                                                            {"SigIgn:", &signals.ignored},
                                                            {"SigCgt:", &signals.caught}};
  std::string line;
  while (std::getline(status, line)) {
    for (const auto& [name, set] : fields) {
      if (line.starts_with(name)) *set |= std::strtoull(line.c_str() + name.size(), nullptr, 16);
    }
  }
  return signals;
}

constexpr std::chrono::microseconds LOOK_FOR_NEXT_REQUEST{50};
constexpr std::chrono::microseconds BETWEEN_LOOKS{2};

void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

int Processors() { return static_cast<int>(std::max(1U, std::thread::hardware_concurrency())); }

// As many as there are processors, and a quarter more for those that wait on a disk or a lock for a moment.
int MostAtWork() { return Processors() + (Processors() + 3) / 4; }

// The programs keep at least half of the processors.
int MostLooking() { return std::max(1, Processors() / 2); }

constexpr std::chrono::milliseconds WAKE_AGAIN_AFTER{1};
const int WAKE_SIGNAL = SIGRTMIN + 1;

// Of the calling thread, when it is one of a pool's.
struct RequestThread {
  RequestPool* pool = nullptr;
  // That its request was read by, which its answer must go by too: the kernel finds the request that an
  // answer is for among those read by that device. -1 for the mount's own.
  int device = -1;
};
thread_local RequestThread requestThread;

// The kernel numbers its requests in steps of two, and an interrupt as the request that it interrupts, plus
// one.
constexpr uint64_t INTERRUPT_BIT = 1;

bool IsInterruptAnswer(const iovec* parts, int count) {
  if (count < 1 || parts[0].iov_len < sizeof(fuse_out_header)) return false;
  fuse_out_header header{};
  std::memcpy(&header, parts[0].iov_base, sizeof header);
  return (header.unique & INTERRUPT_BIT) != 0;
}

// Another device of the same mount that does not wait for a request: a look by it takes the next request
// at once, or finds none. Invalid where the kernel cannot give one.
Descriptor NewLookingDevice(int mountDevice) {
  Descriptor device(open("/dev/fuse", O_RDWR | O_NONBLOCK | O_CLOEXEC));
  auto from = static_cast<uint32_t>(mountDevice);
  if (device && ioctl(device.Get(), FUSE_DEV_IOC_CLONE, &from) != 0) return {};
  return device;
}

}  // namespace

// A killed program's threads all have SIGKILL pending. Another signal that ends the program may wait behind
// one that it catches, for as long as the request does.
bool IsEnding(pid_t thread) {
  const std::optional<ThreadSignals> signals = SignalsOf(thread);
  if (!signals) return true;
  const SignalSet deadly = ~(signals->blocked | signals->ignored | signals->caught | HARMLESS_BY_DEFAULT);
  return (signals->pending & (Bit(SIGKILL) | deadly)) != 0;
}

// A read that takes a request just as the mount is taken away fails with ECONNABORTED, and those after it
// with ENODEV. Both mean that the mount is gone, which libfuse takes quietly only as ENODEV.
ssize_t RequestPool::ReadRequest(int device, void* buffer, size_t length, void* /*unused*/) {
  const ssize_t received = read(requestThread.device >= 0 ? requestThread.device : device, buffer, length);
  if (received < 0 && errno == ECONNABORTED) errno = ENODEV;
  return received;
}

// An interrupt that came before the request it interrupts had been taken up is answered "again later", and
// the kernel then asks again; but it takes that answer only by the device that the interrupted request was
// read by, which may be another thread's.
ssize_t RequestPool::WriteAnswer(int device, iovec* parts, int count, void* /*unused*/) {
  const ssize_t written = writev(requestThread.device >= 0 ? requestThread.device : device, parts, count);
  if (written >= 0 || errno != ENOENT || requestThread.pool == nullptr || !IsInterruptAnswer(parts, count))
    return written;
  return requestThread.pool->AnswerByAnyDevice(device, parts, count);
}

// ENOENT when no device has the request, which has been answered meanwhile.
ssize_t RequestPool::AnswerByAnyDevice(int mountDevice, const iovec* parts, int count) const {
  ssize_t written = writev(mountDevice, parts, count);
  for (auto looking = lookingDevices_.begin(); written < 0 && looking != lookingDevices_.end(); ++looking)
    written = writev(looking->device.Get(), parts, count);
  return written;
}

RequestPool::RequestPool(fuse_session& session, std::function<void()> onUnmounted)
    : session_(session), onUnmounted_(std::move(onUnmounted)), mostAtWork_(MostAtWork()) {}

// A thread that waits for a request is woken from it by a signal that does nothing else. One that was about
// to wait when the signal came waits on, so the signal is sent again until every thread has ended.
RequestPool::~RequestPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  while (servingThreads_ > 0) {
    {
      const std::lock_guard lock(mutex_);
      for (std::thread& thread : threads_) pthread_kill(thread.native_handle(), WAKE_SIGNAL);
    }
    std::this_thread::sleep_for(WAKE_AGAIN_AFTER);
  }
  for (std::thread& thread : threads_) thread.join();
}

bool RequestPool::Start() {
  struct sigaction wake {};
  wake.sa_handler = [](int) {};
  // Without SA_RESTART, so that the wait for a request ends.
  if (sigaction(WAKE_SIGNAL, &wake, nullptr) != 0) return false;
  // Each thread reads and answers by the device that it names.
  const fuse_custom_io io{
      .writev = WriteAnswer, .read = ReadRequest, .splice_receive = nullptr, .splice_send = nullptr};
  if (fuse_session_custom_io(&session_, &io, fuse_session_fd(&session_)) != 0) return false;
  // Where the system has none to give, the threads serve without looking.
  for (int made = 0; made < MostLooking(); ++made) {
    Descriptor device = NewLookingDevice(fuse_session_fd(&session_));
    if (!device) break;
    lookingDevices_.emplace_back().device = std::move(device);
  }
  const std::lock_guard lock(mutex_);
  AddThread();
  return !threads_.empty();
}

// Each idle thread waits in the kernel itself, by the mount's own device, which wakes one of those waiting
// for each request and none of those at work.
void RequestPool::Serve() {
  ListenToLongWaits(this);
  requestThread.pool = this;
  fuse_buf buffer{};
  bool served = false;
  while (!stopping_) {
    int length = served ? ReceiveSoon(buffer) : -EAGAIN;
    served = false;
    if (length == -EAGAIN) {
      requestThread.device = -1;
      length = fuse_session_receive_buf(&session_, &buffer);
    }
    if (length == -EINTR || length == -EAGAIN) continue;
    if (length <= 0) {
      if (!unmounted_.exchange(true)) onUnmounted_();
      break;
    }
    NoteBusy();
    fuse_session_process_buf(&session_, &buffer);
    NoteIdle();
    served = true;
  }
  requestThread = {};
  std::free(buffer.mem);
  --servingThreads_;
}

RequestPool::LookingLoan RequestPool::LendLookingDevice() {
  for (LookingDevice& looking : lookingDevices_) {
    if (!looking.lent.exchange(true)) return LookingLoan(&looking);
  }
  return nullptr;
}

// A program that has just had an answer often asks again at once: the close of the file, the next open. A
// thread that has just answered looks for the next request for a moment before it goes to sleep, which spares
// the request a wake. As many programs may ask at once, as many threads may look as there are looking
// devices, up to half the processors. Each look takes the lock of the kernel's queue of requests, which every
// program that asks needs too, so the looks come a little apart. The device goes back as soon as the look
// ends: a request that it took is still answered by it, while another thread looks by it.
int RequestPool::ReceiveSoon(fuse_buf& buffer) {
  const LookingLoan looking = LendLookingDevice();
  if (!looking) return -EAGAIN;
  requestThread.device = looking->device.Get();
  const auto until = std::chrono::steady_clock::now() + LOOK_FOR_NEXT_REQUEST;
  int length = -EAGAIN;
  while (!stopping_) {
    length = fuse_session_receive_buf(&session_, &buffer);
    const auto next = std::chrono::steady_clock::now() + BETWEEN_LOOKS;
    if (length != -EAGAIN || next > until) break;
    while (std::chrono::steady_clock::now() < next) PauseBriefly();
  }
  return length;
}

// The new thread is counted idle before it runs: a request that it took before the count would find none
// idle, and no thread would be added for the next one.
void RequestPool::AddThread() {
  ++idleThreads_;
  ++servingThreads_;
  try {
    threads_.emplace_back([this] { Serve(); });
    ++threadCount_;
  } catch (const std::system_error&) {
    // The system has no thread to spare: the next request waits for one of ours.
    --idleThreads_;
    --servingThreads_;
  }
}

// Only the thread that takes the last idle one needs the lock, to add another.
void RequestPool::NoteBusy() {
  if (idleThreads_.fetch_sub(1) == 1) AddThreadIfNeeded();
}

void RequestPool::NoteIdle() { ++idleThreads_; }

// A thread that begins to wait leaves one fewer at work.
void RequestPool::NoteLongWait(bool begins) {
  if (!begins) {
    --waitingThreads_;
    return;
  }
  ++waitingThreads_;
  if (idleThreads_ == 0) AddThreadIfNeeded();
}

int RequestPool::AtWork() const { return threadCount_ - idleThreads_ - waitingThreads_; }

// Every change that may leave no thread idle with too few at work comes here, and the count is taken under
// the lock, so the last of two changes at once sees both.
void RequestPool::AddThreadIfNeeded() {
  const std::lock_guard lock(mutex_);
  if (!stopping_ && idleThreads_ == 0 && AtWork() < mostAtWork_) AddThread();
}

}  // namespace kavalon::vmm
