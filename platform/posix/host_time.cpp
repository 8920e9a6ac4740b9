/*
 * Converts between the host's clock values and calendar dates by way of the C library's tm.
 */
#include "platform/posix/host_time.h"

namespace kavalon {
namespace {

constexpr int BASE_YEAR = 1900;
constexpr uint64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

DateTime FromFields(const tm* fields) {
  // The C library gives null for a year that does not fit, which becomes a default DateTime.
  // Otherwise tm_year 124 and tm_mon 0 mean January 2024.
  if (!fields) return {};
  return {{fields->tm_year + BASE_YEAR, fields->tm_mon + 1, fields->tm_mday},
          {fields->tm_hour, fields->tm_min, fields->tm_sec}};
}

}  // namespace

timespec ReadHostClock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

int64_t Nanoseconds(const timespec& moment) {
  // The unsigned constant makes the arithmetic unsigned, so an overflow wraps instead of being
  // undefined; one second before 1970 still gives -1'000'000'000.
  return static_cast<int64_t>(moment.tv_sec * NANOSECONDS_PER_SECOND + moment.tv_nsec);
}

DateTime LocalTimeOf(time_t moment) {
  tm fields{};
  return FromFields(localtime_r(&moment, &fields));
}

DateTime UniversalTimeOf(time_t moment) {
  tm fields{};
  return FromFields(gmtime_r(&moment, &fields));
}

time_t MomentOfLocalTime(const DateTime& local) {
  tm fields{};
  fields.tm_year = local.date.year - BASE_YEAR;
  fields.tm_mon = local.date.month - 1;
  fields.tm_mday = local.date.day;
  fields.tm_hour = local.time.hour;
  fields.tm_min = local.time.minute;
  fields.tm_sec = local.time.second;
  // Lets mktime find out whether summer time applies.
  fields.tm_isdst = -1;
  return mktime(&fields);
}

}  // namespace kavalon
