// The threads that serve one mount. As long as fewer are at work than the machine has processors, and a
// quarter more, there is always one more than there are requests in hand, so requests that come together are
// served side by side. Beyond that a request waits in the kernel for the next thread to finish, which spares
// it the wake of a sleeping thread while no processor is free to run it. Threads that wait for what may take
// any time do not count as at work, so however many wait in the hook, the next request is served.
#pragma once

#include <sys/uio.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/vmm/long_wait.h"
#include "platform/vmm/mounts/fuse_api.h"

namespace kavalon::vmm {

// Whether a program that waits for a request is ending: killed, or sent a signal that ends it. The kernel
// tells of every signal that comes, but for one that the program catches it waits on, and its open must not
// fail.
bool IsEnding(pid_t thread);

class RequestPool final : private LongWaitListener {
 public:
  // `onUnmounted` is called once if the mount is taken away from outside.
  RequestPool(fuse_session& session, std::function<void()> onUnmounted);
  // Waits for the requests in hand.
  ~RequestPool();

  bool Start();

 private:
  // Another device of the mount that does not wait for a request, lent to one thread at a time for a look.
  // The kernel takes an answer only by the device that its request was read by, which stays open while the
  // pool lives.
  struct LookingDevice {
    Descriptor device;
    std::atomic<bool> lent = false;
  };
  struct GiveBack {
    void operator()(LookingDevice* looking) const { looking->lent = false; }
  };
  using LookingLoan = std::unique_ptr<LookingDevice, GiveBack>;

  // How libfuse reads and answers requests: by the device that the thread names.
  static ssize_t ReadRequest(int device, void* buffer, size_t length, void* unused);
  static ssize_t WriteAnswer(int device, iovec* parts, int count, void* unused);
  ssize_t AnswerByAnyDevice(int mountDevice, const iovec* parts, int count) const;
  void Serve();
  // None when every looking device is lent.
  LookingLoan LendLookingDevice();
  // -EAGAIN when no device was free to look by, or no request came.
  int ReceiveSoon(fuse_buf& buffer);
  void AddThread();
  void NoteBusy();
  void NoteIdle();
  void NoteLongWait(bool begins) override;
  // When no thread is idle and too few are at work.
  void AddThreadIfNeeded();
  int AtWork() const;

  fuse_session& session_;
  std::function<void()> onUnmounted_;
  std::atomic<bool> unmounted_ = false;
  std::atomic<int> servingThreads_ = 0;
  // As many as may look at once, made before the first thread, and kept until the pool goes. However many
  // threads wait, they take no more descriptors, which the files that programs open need.
  std::deque<LookingDevice> lookingDevices_;

  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::atomic<int> idleThreads_ = 0;
  std::atomic<int> waitingThreads_ = 0;
  std::atomic<int> threadCount_ = 0;
  const int mostAtWork_;
  std::atomic<bool> stopping_ = false;
};

}  // namespace kavalon::vmm
