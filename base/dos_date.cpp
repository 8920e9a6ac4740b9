/*
 * Packs and unpacks DOS time stamps and does the calendar arithmetic behind day numbers.
 * DaysInMonth holds the leap rule, DateToDayNumber adds up its months, and WeekdayName takes that
 * number modulo 7.
 */
#include "base/dos_date.h"

namespace kavalon {
namespace {

constexpr int FIRST_YEAR = 1980;
constexpr int LAST_YEAR = 2107;

bool IsMonth(int month) { return month >= 1 && month <= 12; }

}  // namespace

DosTimestamp DosTimestamp::From(const DateTime& moment) {
  const auto& [date, time] = moment;
  if (date.year < FIRST_YEAR) return From({{FIRST_YEAR, 1, 1}, {}});
  if (date.year > LAST_YEAR) return From({{LAST_YEAR, 12, 31}, {23, 59, 58}});
  // 1 January 1980 gives 0 << 9 | 1 << 5 | 1 = 21h. Halving drops an odd second: 59 is stored as
  // 29 and unpacks as 58.
  const uint32_t day = (date.year - FIRST_YEAR) << 9 | date.month << 5 | date.day;
  return {day << 16 | time.hour << 11 | time.minute << 5 | time.second / 2};
}

DateTime DosTimestamp::Unpack() const {
  const auto bits = [this](int first, int count) {
    return static_cast<int>(packed >> first & ((1U << count) - 1));
  };
  return {{FIRST_YEAR + bits(25, 7), bits(21, 4), bits(16, 5)}, {bits(11, 5), bits(5, 6), bits(0, 5) * 2}};
}

int DaysInMonth(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (!IsMonth(month)) return 0;
  return DAYS[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
}

int32_t DateToDayNumber(const DosDate& date) {
  // Day 0 is 1 January of year 1, and (year - 1) / 4 counts the leap days of the years before.
  int32_t number = (date.year - 1) * 365 + (date.year - 1) / 4 + date.day - 1;
  for (int month = 1; month < date.month && IsMonth(month); ++month) number += DaysInMonth(date.year, month);
  return number;
}

const char* WeekdayName(const DosDate& date) {
  static constexpr const char* NAMES[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  // 1 January 1980 is day 722829, remainder 2, a Tuesday. Adding 7 keeps the index in range for
  // negative numbers.
  return NAMES[(DateToDayNumber(date) % 7 + 7) % 7];
}

const char* MonthName(int month) {
  static constexpr const char* NAMES[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
  return IsMonth(month) ? NAMES[month - 1] : "";
}

}  // namespace kavalon
