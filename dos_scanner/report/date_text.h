// Dates, times and durations as the report and the monitor's log show them.
#pragma once

#include <string>

#include "base/dos_date.h"

namespace kavalon::tarnby {

const char* DaySuffix(int day);
int Hour12(int hour);
const char* AmPm(int hour);

// "Wednesday January 1st 1997"
std::string LongDate(const DosDate& date);
// "01:05:00", with the hour in 12-hour form.
std::string ClockText(const TimeOfDay& time);

std::string FormatDuration(int seconds);
// From start to end, across any midnights; 0 when the clock was put back further than that.
int TimeDifferenceSeconds(const DateTime& start, const DateTime& end);

}  // namespace kavalon::tarnby
