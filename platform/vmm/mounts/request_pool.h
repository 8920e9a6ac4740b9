// The threads that serve one mount. There is always one more than there are requests in hand, so however
// many wait in the hook, the next one is served, and requests that come together are served side by side.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/vmm/mounts/fuse_api.h"

namespace kavalon::vmm {

// Whether a program that waits for a request is ending: killed, or sent a signal that ends it. The kernel
// tells of every signal that comes, but for one that the program catches it waits on, and its open must not
// fail.
bool IsEnding(pid_t thread);

class RequestPool {
 public:
  // `onUnmounted` is called once if the mount is taken away from outside.
  RequestPool(fuse_session& session, std::function<void()> onUnmounted);
  // Waits for the requests in hand.
  ~RequestPool();

  bool Start();

 private:
  Descriptor NewWatch() const;
  void Serve(const Descriptor& watch);
  int AwaitNextBriefly(fuse_buf& buffer);
  void AddThread();
  void NoteBusy();
  void NoteIdle();

  fuse_session& session_;
  std::function<void()> onUnmounted_;
  std::atomic<bool> unmounted_ = false;
  std::atomic<bool> spinning_ = false;
  Descriptor stop_;

  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::atomic<int> idleThreads_ = 0;
  bool stopping_ = false;
};

}  // namespace kavalon::vmm
