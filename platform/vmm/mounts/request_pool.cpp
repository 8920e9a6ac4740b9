#include "platform/vmm/mounts/request_pool.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace kavalon::vmm {

RequestPool::RequestPool(fuse_session& session, std::function<void()> onUnmounted)
    : session_(session),
      onUnmounted_(std::move(onUnmounted)),
      events_(epoll_create1(EPOLL_CLOEXEC)),
      stop_(eventfd(0, EFD_CLOEXEC)) {}

RequestPool::~RequestPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  eventfd_write(stop_.Get(), 1);
  for (std::thread& thread : threads_) thread.join();
}

bool RequestPool::Start() {
  epoll_event stop{.events = EPOLLIN, .data = {.fd = stop_.Get()}};
  if (epoll_ctl(events_.Get(), EPOLL_CTL_ADD, stop_.Get(), &stop) != 0 ||
      fcntl(fuse_session_fd(&session_), F_SETFL, O_NONBLOCK) != 0 || !AwaitNextRequest(EPOLL_CTL_ADD)) {
    return false;
  }
  const std::lock_guard lock(mutex_);
  AddThread();
  return !threads_.empty();
}

// One request wakes one thread, which asks for the next as soon as it has read its own.
bool RequestPool::AwaitNextRequest(int operation) {
  const int device = fuse_session_fd(&session_);
  epoll_event request{.events = EPOLLIN | EPOLLONESHOT, .data = {.fd = device}};
  return epoll_ctl(events_.Get(), operation, device, &request) == 0;
}

void RequestPool::Serve() {
  fuse_buf buffer{};
  while (true) {
    epoll_event event{};
    if (epoll_wait(events_.Get(), &event, 1, -1) != 1) continue;
    if (event.data.fd == stop_.Get()) break;

    const int length = fuse_session_receive_buf(&session_, &buffer);
    if (length <= 0 && length != -EAGAIN && length != -EINTR) {
      onUnmounted_();
      break;
    }
    AwaitNextRequest(EPOLL_CTL_MOD);
    if (length < 0) continue;
    NoteBusy();
    fuse_session_process_buf(&session_, &buffer);
    NoteIdle();
  }
  std::free(buffer.mem);
}

void RequestPool::AddThread() {
  try {
    threads_.emplace_back([this] { Serve(); });
    ++idleThreads_;
  } catch (const std::system_error&) {
    // The system has no thread to spare: the next request waits for one of ours.
  }
}

void RequestPool::NoteBusy() {
  const std::lock_guard lock(mutex_);
  if (--idleThreads_ == 0 && !stopping_) AddThread();
}

void RequestPool::NoteIdle() {
  const std::lock_guard lock(mutex_);
  ++idleThreads_;
}

}  // namespace kavalon::vmm
