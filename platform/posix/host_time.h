// Between the host's moments and the calendar.
#pragma once

#include <cstdint>
#include <ctime>

#include "base/dos_date.h"

namespace kavalon {

timespec ReadHostClock(clockid_t clock);
// For comparing: a moment more than a century from 1970 may wrap.
int64_t Nanoseconds(const timespec& moment);

DateTime LocalTimeOf(time_t moment);
DateTime UniversalTimeOf(time_t moment);
time_t MomentOfLocalTime(const DateTime& local);

}  // namespace kavalon
