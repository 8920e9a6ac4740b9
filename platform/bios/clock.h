// The time of day and the passing of time. Safe on any thread.
#pragma once

#include <cstdint>

#include "base/dos_date.h"

namespace kavalon {

// The BIOS timer ticks 18.2 times a second.
constexpr int MILLISECONDS_PER_TICK = 55;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual DateTime LocalTime() const = 0;
  virtual DateTime UniversalTime() const = 0;
  // Counts from some moment in the past and never steps back.
  virtual int64_t Milliseconds() const = 0;
};

class SystemClock : public Clock {
 public:
  DateTime LocalTime() const override;
  DateTime UniversalTime() const override;
  int64_t Milliseconds() const override;
};

}  // namespace kavalon
