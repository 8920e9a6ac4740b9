// Lets scans of different files run side by side, each in a lane of its own, until the monitor shuts down.
// A file is always scanned in the same lane, so one file is scanned by one scan at a time, and by one Dos,
// whose changes never wait for each other. No scan starts while a question waits for the user, so that
// questions come one at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

class ScanSemaphore {
 public:
  enum class Outcome { HELD, SHUTTING_DOWN, INTERRUPTED };

  // `questionWaits` is asked often, on any thread, with the semaphore's own lock held or not.
  ScanSemaphore(int lanes, std::function<bool()> questionWaits);

  // Waits for the lane of what the key names, and holds it while it lives. It is not held when the monitor
  // is shutting down, or when `interrupted` says that the caller has stopped waiting.
  class Turn {
   public:
    Turn(ScanSemaphore& semaphore, const std::string& key, const std::function<bool()>& interrupted)
        : semaphore_(semaphore), lane_(semaphore.LaneOf(key)), wait_(semaphore.Wait(lane_, interrupted)) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
      if (wait_ == Outcome::HELD) semaphore_.Signal(lane_);
    }
    explicit operator bool() const { return wait_ == Outcome::HELD; }
    bool Interrupted() const { return wait_ == Outcome::INTERRUPTED; }
    // Only while it is held.
    int Lane() const { return lane_; }

   private:
    ScanSemaphore& semaphore_;
    int lane_;
    Outcome wait_;
  };

  // Refuses new turns, and returns when the running scans have ended and every waiter has left.
  void ShutDown();
  int LaneOf(const std::string& key) const;

 private:
  Outcome Wait(int lane, const std::function<bool()>& interrupted);
  void Signal(int lane);
  // A lane is taken without the lock when it is free, and the lock is taken only to wait, or to wake those
  // that wait: each side marks its own first and then looks at the other's.
  bool TryToTakeLocked(int lane);
  bool MayScan() const;
  bool AnyBusy() const;

  const std::function<bool()> questionWaits_;
  const int lanes_;
  std::unique_ptr<std::atomic<bool>[]> busy_;
  std::atomic<bool> shuttingDown_ = false;
  std::atomic<int> scanWaiters_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace kavalon::ostrel
