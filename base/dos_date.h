// Dates and times as DOS keeps them.
#pragma once

#include <cstdint>

namespace kavalon {

struct DosDate {
  int year = 1980;
  int month = 1;
  int day = 1;

  bool operator==(const DosDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const TimeOfDay&) const = default;
};

struct DateTime {
  DosDate date;
  TimeOfDay time;

  bool operator==(const DateTime&) const = default;
};

// A file's time stamp: the date in the high word, the time to two seconds in the low word.
struct DosTimestamp {
  uint32_t packed = 0;

  // A moment outside 1980 to 2107 becomes the nearest one inside.
  static DosTimestamp From(const DateTime& moment);
  DateTime Unpack() const;

  bool operator==(const DosTimestamp&) const = default;
};

// This calendar has a leap year every fourth year, which is right from 1901 to 2099. Stored schedules
// hold its day numbers. A month outside 1 to 12 has no days.
int DaysInMonth(int year, int month);
int32_t DateToDayNumber(const DosDate& date);

const char* WeekdayName(const DosDate& date);
// Empty for a month outside 1 to 12.
const char* MonthName(int month);

}  // namespace kavalon
