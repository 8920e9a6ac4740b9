#include "monitor/hook/scan_semaphore.h"

namespace kavalon::ostrel {

// Waiters stay until the running scan ends, even in a shut-down: one of them may be opening the very file
// that is being cured.
ScanSemaphore::Outcome ScanSemaphore::Wait(const std::function<bool()>& interrupted) {
  std::unique_lock lock(mutex_);
  ++scanWaiters_;
  const bool free = AwaitUnlessInterrupted(interrupted, lock, changed_, [this] { return !taken_; });
  --scanWaiters_;
  if (shuttingDown_) changed_.notify_all();
  if (!free) return Outcome::INTERRUPTED;
  taken_ = !shuttingDown_;
  return taken_ ? Outcome::HELD : Outcome::SHUTTING_DOWN;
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
