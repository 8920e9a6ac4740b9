#include "monitor/hook/scan_semaphore.h"

#include <algorithm>

namespace kavalon::ostrel {

ScanSemaphore::ScanSemaphore(int lanes, std::function<bool()> questionWaits)
    : questionWaits_(std::move(questionWaits)),
      lanes_(lanes),
      busy_(std::make_unique<std::atomic<bool>[]>(lanes)) {}

int ScanSemaphore::LaneOf(const std::string& key) const {
  return static_cast<int>(std::hash<std::string>{}(key) % lanes_);
}

// Waiters stay until the running scans end, even in a shut-down: one of them may be opening the very file
// that is being cured.
ScanSemaphore::Outcome ScanSemaphore::Wait(int lane, const std::function<bool()>& interrupted) {
  if (!busy_[lane].exchange(true)) {
    if (MayScan()) return Outcome::HELD;
    Signal(lane);
  }
  std::unique_lock lock(mutex_);
  ++scanWaiters_;
  bool held = false;
  const bool ready = AwaitUnlessInterrupted(interrupted, lock, changed_, [&] {
    held = !shuttingDown_ && TryToTakeLocked(lane);
    return held || (shuttingDown_ && !AnyBusy());
  });
  --scanWaiters_;
  if (shuttingDown_) changed_.notify_all();
  if (held) return Outcome::HELD;
  return ready ? Outcome::SHUTTING_DOWN : Outcome::INTERRUPTED;
}

bool ScanSemaphore::MayScan() const { return !shuttingDown_ && !questionWaits_(); }

// A waiter that took its lane just as a shut-down or a question began lets it go again. Nobody need be woken
// for that: those that wait, and a shut-down, look at the lanes only with the lock held, and one that found
// the lane taken without the lock takes the lock next. Waking them would have each waiter wake the others in
// turn for as long as the question waits.
bool ScanSemaphore::TryToTakeLocked(int lane) {
  if (busy_[lane].exchange(true)) return false;
  if (MayScan()) return true;
  busy_[lane] = false;
  return false;
}

bool ScanSemaphore::AnyBusy() const {
  return std::any_of(busy_.get(), busy_.get() + lanes_,
                     [](const std::atomic<bool>& busy) { return busy.load(); });
}

// Every waiter is woken, whatever lane it waits for: in a shut-down each waits for all of them.
void ScanSemaphore::Signal(int lane) {
  busy_[lane] = false;
  if (scanWaiters_ == 0 && !shuttingDown_) return;
  // A waiter that looked before the lane was let go is waiting by the time the lock is free.
  { const std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void ScanSemaphore::ShutDown() {
  std::unique_lock lock(mutex_);
  shuttingDown_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !AnyBusy() && scanWaiters_ == 0; });
}

}  // namespace kavalon::ostrel
