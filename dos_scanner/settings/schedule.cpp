/*
 * Answers two separate questions: whether today is a day of the schedule, by counting from
 * scanDay, and whether today's scan has already been started, by the stamp at the end of the INI
 * file. The stamp has a fixed size and is looked for only in the last bytes, so nothing may be
 * appended after it.
 */
#include "dos_scanner/settings/schedule.h"

#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

constexpr std::string_view SCHEDULED_SCAN_MARKER = "\x1AToday-";
constexpr size_t YEAR_OFFSET = SCHEDULED_SCAN_MARKER.size();
// The marker takes bytes 0 to 6, the year 7 and 8, the day 9 and the month 10, which makes 11
// bytes in all.
constexpr size_t DAY_OFFSET = YEAR_OFFSET + 2;
constexpr size_t MONTH_OFFSET = DAY_OFFSET + 1;
constexpr int32_t STAMP_SIZE = MONTH_OFFSET + 1;

using Stamp = std::array<uint8_t, STAMP_SIZE>;

Stamp StampOf(const DosDate& date) {
  Stamp stamp{};
  const ByteSpan bytes(stamp);
  bytes.Put(0, AsBytes(SCHEDULED_SCAN_MARKER));
  bytes.SetU16(YEAR_OFFSET, date.year);
  bytes.SetU8(DAY_OFFSET, date.day);
  bytes.SetU8(MONTH_OFFSET, date.month);
  return stamp;
}

std::optional<Stamp> LastStamp(const DosFile& file) {
  Stamp stamp{};
  // The length is tested first, so that the offset cannot fall below zero in a shorter file.
  const bool found = file.Length() >= STAMP_SIZE && file.ReadAt(file.Length() - STAMP_SIZE, stamp) &&
                     ByteView(stamp).Matches(0, AsBytes(SCHEDULED_SCAN_MARKER));
  return found ? std::optional(stamp) : std::nullopt;
}

}  // namespace

bool IsScheduledScanDue(const DosScannerSettings& settings, const DosDate& today) {
  const auto days = static_cast<int16_t>(int64_t{DateToDayNumber(today)} - settings.scanDay);
  // With scanDay 14 days back and an interval of 7 the scan is due, at 15 days it is not. An
  // interval of zero or less turns the schedule off, and testing it first keeps zero out of the
  // division.
  return settings.scanInterval > 0 && days % settings.scanInterval == 0;
}

bool IsScheduledScanPending(Dos& dos, std::string_view iniFilePath, const DosDate& today) {
  // A file without a stamp gives no value, which differs from any stamp, so the scan is pending.
  return LastStamp(DosFile(dos, iniFilePath, FileAccess::READ)) != StampOf(today);
}

bool StampScheduledScanRun(Dos& dos, std::string_view iniFilePath, const DosDate& today) {
  if (!IsScheduledScanPending(dos, iniFilePath, today)) return false;
  const DosFile file(dos, iniFilePath, FileAccess::READ_WRITE);
  // An old stamp is overwritten in place and a first one is appended, so the file never gathers
  // more than one.
  if (file) file.WriteAt(file.Length() - (LastStamp(file) ? STAMP_SIZE : 0), StampOf(today));
  return true;
}

}  // namespace kavalon::tarnby
