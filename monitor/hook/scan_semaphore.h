// Lets one scan run at a time, with its alerts, until the monitor shuts down.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {

class ScanSemaphore {
 public:
  enum class Outcome { HELD, SHUTTING_DOWN, INTERRUPTED };

  // Waits for the semaphore and holds it while it lives. It is not held when the monitor is shutting down, or
  // when `interrupted` says that the caller has stopped waiting.
  class Turn {
   public:
    Turn(ScanSemaphore& semaphore, const std::function<bool()>& interrupted)
        : semaphore_(semaphore), wait_(semaphore.Wait(interrupted)) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
      if (wait_ == Outcome::HELD) semaphore_.Signal();
    }
    explicit operator bool() const { return wait_ == Outcome::HELD; }
    bool Interrupted() const { return wait_ == Outcome::INTERRUPTED; }

   private:
    ScanSemaphore& semaphore_;
    Outcome wait_;
  };

  // Refuses new turns, and returns when the running scan has ended and every waiter has left.
  void ShutDown();

 private:
  Outcome Wait(const std::function<bool()>& interrupted);
  void Signal();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool taken_ = false;
  bool shuttingDown_ = false;
  int scanWaiters_ = 0;
};

}  // namespace kavalon::ostrel
