#include "monitor/hook/scan_semaphore.h"

namespace kavalon::ostrel {

// Waiters stay until the running scan ends, even in a shut-down: one of them may be opening the very file
// that is being cured.
bool ScanSemaphore::Wait() {
  std::unique_lock lock(mutex_);
  ++scanWaiters_;
  changed_.wait(lock, [this] { return !taken_; });
  --scanWaiters_;
  if (shuttingDown_) changed_.notify_all();
  taken_ = !shuttingDown_;
  return taken_;
}

void ScanSemaphore::Signal() {
  const std::lock_guard lock(mutex_);
  taken_ = false;
  if (shuttingDown_) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

void ScanSemaphore::ShutDown() {
  std::unique_lock lock(mutex_);
  shuttingDown_ = true;
  changed_.wait(lock, [this] { return !taken_ && scanWaiters_ == 0; });
}

}  // namespace kavalon::ostrel
