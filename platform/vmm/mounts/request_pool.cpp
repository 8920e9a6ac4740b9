#include "platform/vmm/mounts/request_pool.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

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
    : session_(session), onUnmounted_(std::move(onUnmounted)), stop_(eventfd(0, EFD_CLOEXEC)) {}

RequestPool::~RequestPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  eventfd_write(stop_.Get(), 1);
  for (std::thread& thread : threads_) thread.join();
}

bool RequestPool::Start() {
  if (!stop_ || fcntl(fuse_session_fd(&session_), F_SETFL, O_NONBLOCK) != 0) return false;
  const std::lock_guard lock(mutex_);
  AddThread();
  return !threads_.empty();
}

// Each thread watches on its own, and a request wakes one thread that is waiting: a busy one would leave it
// unread, and waking them all would cost every request as many wakes.
Descriptor RequestPool::NewWatch() const {
  Descriptor watch(epoll_create1(EPOLL_CLOEXEC));
  const int device = fuse_session_fd(&session_);
  epoll_event stop{.events = EPOLLIN, .data = {.fd = stop_.Get()}};
  epoll_event request{.events = EPOLLIN | EPOLLEXCLUSIVE, .data = {.fd = device}};
  if (!watch || epoll_ctl(watch.Get(), EPOLL_CTL_ADD, stop_.Get(), &stop) != 0 ||
      epoll_ctl(watch.Get(), EPOLL_CTL_ADD, device, &request) != 0) {
    return Descriptor();
  }
  return watch;
}

void RequestPool::Serve(const Descriptor& watch) {
  fuse_buf buffer{};
  bool served = false;
  while (true) {
    int length = served ? AwaitNextBriefly(buffer) : -EAGAIN;
    served = false;
    if (length == -EAGAIN) {
      epoll_event event{};
      if (epoll_wait(watch.Get(), &event, 1, -1) != 1) continue;
      if (event.data.fd == stop_.Get()) break;
      length = fuse_session_receive_buf(&session_, &buffer);
    }
    if (length <= 0 && length != -EAGAIN && length != -EINTR) {
      if (!unmounted_.exchange(true)) onUnmounted_();
      break;
    }
    // Another thread was quicker.
    if (length < 0) continue;
    NoteBusy();
    fuse_session_process_buf(&session_, &buffer);
    NoteIdle();
    served = true;
  }
  std::free(buffer.mem);
}

// A program that has just had an answer often asks again at once: the close of the file, the next open. One
// thread at a time looks for that for a moment before it goes to sleep, which spares the request a wake.
int RequestPool::AwaitNextBriefly(fuse_buf& buffer) {
  if (spinning_.exchange(true)) return -EAGAIN;
  const auto until = std::chrono::steady_clock::now() + LOOK_FOR_NEXT_REQUEST;
  int length = -EAGAIN;
  while (length == -EAGAIN && std::chrono::steady_clock::now() < until) {
    length = fuse_session_receive_buf(&session_, &buffer);
  }
  spinning_ = false;
  return length;
}

// The new thread is counted idle before it runs: a request that it took before the count would find none
// idle, and no thread would be added for the next one.
void RequestPool::AddThread() {
  Descriptor watch = NewWatch();
  if (!watch) return;
  ++idleThreads_;
  try {
    threads_.emplace_back([this, watch = std::move(watch)] { Serve(watch); });
  } catch (const std::system_error&) {
    // The system has no thread to spare: the next request waits for one of ours.
    --idleThreads_;
  }
}

// Only the thread that takes the last idle one needs the lock, to add another.
void RequestPool::NoteBusy() {
  if (idleThreads_.fetch_sub(1) != 1) return;
  const std::lock_guard lock(mutex_);
  if (!stopping_) AddThread();
}

void RequestPool::NoteIdle() { ++idleThreads_; }

}  // namespace kavalon::vmm
