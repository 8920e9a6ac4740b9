// Lets one scan run at a time, with its alerts, until the monitor shuts down.
#pragma once

#include <condition_variable>
#include <mutex>

namespace kavalon::ostrel {

class ScanSemaphore {
 public:
  // Waits for the semaphore and holds it while it lives. False when the monitor is shutting down instead.
  class Turn {
   public:
    explicit Turn(ScanSemaphore& semaphore) : semaphore_(semaphore), held_(semaphore.Wait()) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
      if (held_) semaphore_.Signal();
    }
    explicit operator bool() const { return held_; }

   private:
    ScanSemaphore& semaphore_;
    bool held_;
  };

  // Refuses new turns, and returns when the running scan has ended and every waiter has left.
  void ShutDown();

 private:
  bool Wait();
  void Signal();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool taken_ = false;
  bool shuttingDown_ = false;
  int scanWaiters_ = 0;
};

}  // namespace kavalon::ostrel
