/*
 * Takes dates from the host's wall clock and elapsed time from its steady clock, which setting the
 * date does not move.
 */
#include "platform/bios/clock.h"

#include <chrono>

#include "platform/posix/host_time.h"

namespace kavalon {

DateTime SystemClock::LocalTime() const { return LocalTimeOf(time(nullptr)); }

DateTime SystemClock::UniversalTime() const { return UniversalTimeOf(time(nullptr)); }

int64_t SystemClock::Milliseconds() const {
  return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
}

}  // namespace kavalon
