// A clock that moves only when the test moves it.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/bios/clock.h"

namespace kavalon {

class FakeClock : public Clock {
 public:
  void Set(const DateTime& both) { Set(both, both); }
  void Set(const DateTime& local, const DateTime& universal) {
    const std::lock_guard lock(mutex_);
    local_ = local;
    universal_ = universal;
  }
  // Moves Milliseconds; the time of day stays as it was set.
  void Advance(int64_t milliseconds) { milliseconds_ += milliseconds; }

  DateTime LocalTime() const override {
    const std::lock_guard lock(mutex_);
    return local_;
  }
  DateTime UniversalTime() const override {
    const std::lock_guard lock(mutex_);
    return universal_;
  }
  int64_t Milliseconds() const override { return milliseconds_; }

 private:
  mutable std::mutex mutex_;
  DateTime local_ = {{1997, 1, 1}, {12, 0, 0}};
  DateTime universal_ = local_;
  std::atomic<int64_t> milliseconds_ = 1'000'000;
};

}  // namespace kavalon
