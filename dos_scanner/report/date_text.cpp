/*
 * Turns dates, clock times and durations into report text and measures the time between two
 * moments.
 */
#include "dos_scanner/report/date_text.h"

#include <algorithm>
#include <cstdint>

#include "base/format.h"

namespace kavalon::tarnby {
namespace {

constexpr int NOON = 12;

// Counts in 64 bits, as a day number times 86400 can outgrow 32.
int64_t SecondsOf(const DateTime& moment) {
  const int64_t hours = int64_t{DateToDayNumber(moment.date)} * 24 + moment.time.hour;
  return (hours * 60 + moment.time.minute) * 60 + moment.time.second;
}

}  // namespace

const char* DaySuffix(int day) {
  // Catches 11, 12 and 13, which would otherwise get the endings of 21, 22 and 23.
  if (day / 10 == 1) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// 0 becomes 12 and 13 becomes 1.
int Hour12(int hour) {
  if (hour == 0) return NOON;
  return hour > NOON ? hour - NOON : hour;
}

const char* AmPm(int hour) { return hour >= NOON ? "pm" : "am"; }

std::string LongDate(const DosDate& date) {
  return Format("%s %s %d%s %d", WeekdayName(date), MonthName(date.month), date.day, DaySuffix(date.day),
                date.year);
}

std::string ClockText(const TimeOfDay& time) {
  return Format("%02d:%02d:%02d", Hour12(time.hour), time.minute, time.second);
}

// 3725 seconds give 01:02:05; hours do not wrap at 24.
std::string FormatDuration(int seconds) {
  return Format("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int TimeDifferenceSeconds(const DateTime& start, const DateTime& end) {
  // From 23:59:50 to 00:00:10 the next day is 20 seconds.
  return static_cast<int>(std::clamp<int64_t>(SecondsOf(end) - SecondsOf(start), 0, INT32_MAX));
}

}  // namespace kavalon::tarnby
