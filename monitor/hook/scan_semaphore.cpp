#include "monitor/hook/scan_semaphore.h"

#include <algorithm>

namespace kavalon::ostrel {

ScanSemaphore::ScanSemaphore(int lanes, std::function<bool()> questionWaits)
    : questionWaits_(std::move(questionWaits)), busy_(lanes) {}

int ScanSemaphore::LaneOf(const std::string& key) const {
  return static_cast<int>(std::hash<std::string>{}(key) % busy_.size());
}

// Waiters stay until the running scans end, even in a shut-down: one of them may be opening the very file
// that is being cured.
ScanSemaphore::Outcome ScanSemaphore::Wait(int lane, const std::function<bool()>& interrupted) {
  std::unique_lock lock(mutex_);
  ++scanWaiters_;
  const bool free = AwaitUnlessInterrupted(interrupted, lock, changed_, [&] { return IsFree(lane); });
  --scanWaiters_;
  if (shuttingDown_) changed_.notify_all();
  if (!free) return Outcome::INTERRUPTED;
  if (shuttingDown_) return Outcome::SHUTTING_DOWN;
  busy_[lane] = true;
  return Outcome::HELD;
}

bool ScanSemaphore::IsFree(int lane) const {
  if (shuttingDown_) return std::none_of(busy_.begin(), busy_.end(), std::identity());
  return !busy_[lane] && !questionWaits_();
}

void ScanSemaphore::Signal(int lane) {
  {
    const std::lock_guard lock(mutex_);
    busy_[lane] = false;
  }
  changed_.notify_all();
}

void ScanSemaphore::ShutDown() {
  std::unique_lock lock(mutex_);
  shuttingDown_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] {
    return std::none_of(busy_.begin(), busy_.end(), std::identity()) && scanWaiters_ == 0;
  });
}

}  // namespace kavalon::ostrel
