#include "platform/vmm/mounts/request_pool.h"

#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

// As many as there are processors, and a quarter more for those that wait on a disk or a lock for a moment.
int MostAtWork() {
  const int processors = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return processors + (processors + 3) / 4;
}
constexpr std::chrono::milliseconds WAKE_AGAIN_AFTER{1};
const int WAKE_SIGNAL = SIGRTMIN + 1;

}  // namespace

// A killed program's threads all have SIGKILL pending. Another signal that ends the program may wait behind
// one that it catches, for as long as the request does.
bool IsEnding(pid_t thread) {
  const std::optional<ThreadSignals> signals = SignalsOf(thread);
  if (!signals) return true;
  const SignalSet deadly = ~(signals->blocked | signals->ignored | signals->caught | HARMLESS_BY_DEFAULT);
  return (signals->pending & (Bit(SIGKILL) | deadly)) != 0;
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
  const std::lock_guard lock(mutex_);
  AddThread();
  return !threads_.empty();
}

// Each idle thread waits in the kernel itself, which wakes one of those waiting for each request and none
// of those at work.
void RequestPool::Serve() {
  ListenToLongWaits(this);
  fuse_buf buffer{};
  bool served = false;
  while (!stopping_) {
    if (served) AwaitNextBriefly();
    served = false;
    const int length = fuse_session_receive_buf(&session_, &buffer);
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
  std::free(buffer.mem);
  --servingThreads_;
}

// A program that has just had an answer often asks again at once: the close of the file, the next open. One
// thread at a time looks for that for a moment before it goes to sleep, which spares the request a wake. Each
// look takes the lock of the kernel's queue of requests, which every program that asks needs too, so the
// looks come a little apart.
void RequestPool::AwaitNextBriefly() {
  if (spinning_.exchange(true)) return;
  const auto until = std::chrono::steady_clock::now() + LOOK_FOR_NEXT_REQUEST;
  pollfd device{.fd = fuse_session_fd(&session_), .events = POLLIN, .revents = 0};
  while (poll(&device, 1, 0) == 0 && !stopping_) {
    const auto next = std::chrono::steady_clock::now() + BETWEEN_LOOKS;
    if (next > until) break;
    while (std::chrono::steady_clock::now() < next) PauseBriefly();
  }
  spinning_ = false;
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
