// For how long a program may go on believing what it has seen of a drive: until this process next writes to
// it, and for no more than a tick of the kernel's clock. Taking one is no system call.
#pragma once

#include <cstdint>

#include "platform/dos/drive.h"
#include "platform/posix/host_time.h"

namespace kavalon {

struct DriveMoment {
  static DriveMoment Now(const Drive& drive) {
    return {&drive, drive.writeCount, Nanoseconds(ReadHostClock(CLOCK_MONOTONIC_COARSE))};
  }
  bool operator==(const DriveMoment&) const = default;

  const Drive* drive = nullptr;
  uint64_t writeCount = 0;
  int64_t tick = 0;
};

}  // namespace kavalon
