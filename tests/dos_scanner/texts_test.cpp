/*
 * Checks the scanner's text helpers with plain values, without a console or a disk: dates and
 * durations become English, typed dates and file specifications are split and judged, and raw
 * monitor log records become readable lines. The log tests share Described, which builds one
 * binary record and sends it through Parse and Describe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dos_scanner/report/date_text.h"
#include "dos_scanner/scan/scan_target.h"
#include "dos_scanner/viewers/monitor_log.h"

namespace kavalon::tarnby {
namespace {

using testing::ElementsAre;

TEST(DateText, ReadsAsEnglish) {
  EXPECT_EQ(LongDate({1997, 1, 1}), "Wednesday January 1st 1997");
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 22 and 31 follow their last
  // digit again.
  const std::pair<int, std::string> suffixes[] = {{2, "nd"},  {3, "rd"},  {11, "th"}, {12, "th"},
                                                  {13, "th"}, {22, "nd"}, {30, "th"}, {31, "st"}};
  for (const auto& [day, suffix] : suffixes) EXPECT_EQ(DaySuffix(day), suffix) << day;
  // Hours 0 and 12 both read as 12, so only the am or pm tells midnight from noon.
  const std::pair<int, std::string> hours[] = {
      {0, "12:30:00 am"}, {11, "11:30:00 am"}, {12, "12:30:00 pm"}, {13, "01:30:00 pm"}};
  for (const auto& [hour, text] : hours) EXPECT_EQ(ClockText({hour, 30, 0}) + ' ' + AmPm(hour), text);
}

TEST(DateText, DurationsCrossMidnight) {
  // Ten seconds remain of the old year and 1:02:03 pass in the new one, which makes 1:02:13.
  // Subtracting the clock times alone would give a negative number.
  EXPECT_EQ(FormatDuration(TimeDifferenceSeconds({{1996, 12, 31}, {23, 59, 50}}, {{1997, 1, 1}, {1, 2, 3}})),
            "01:02:13");
}

TEST(DateText, TypedDatesAreChecked) {
  // A null part means the date is valid. When several parts are bad, the order of the checks
  // shows: "45/13/1997" blames the month before the day, and an empty text blames the year.
  const std::pair<const char*, const char*> cases[] = {{"29/02/1996", nullptr}, {"29/02/1997", "Day"},
                                                       {"00/01/1997", "Day"},   {"45/13/1997", "Month"},
                                                       {"01/01/0000", "Year"},  {"", "Year"}};
  for (const auto& [text, part] : cases) EXPECT_STREQ(ParseDateText(text).invalidPart, part) << text;
}

TEST(FileSpec, SplitsIntoDirectoryAndPattern) {
  const struct {
    // A path after a bare drive letter counts from the root, slashes become backslashes, a
    // trailing backslash means "*.*", and whatever stands before a later drive letter is dropped.
    const char *typed, *directory, *pattern;
  } cases[] = {{"C:DOS/*.EXE", "C:\\DOS", "*.EXE"},
               {"C:*.EXE", "C:\\", "*.EXE"},
               {"\\UTIL\\", "\\UTIL", "*.*"},
               {"/A.COM", "\\", "A.COM"},
               {"X/D:\\A.COM", "D:\\", "A.COM"}};
  for (const auto& c : cases) {
    // A refused text becomes an empty target, so it fails the comparisons below instead of reading
    // an empty optional.
    const ScanTarget target = ParseFileSpec(c.typed).value_or(ScanTarget{});
    EXPECT_EQ(target.path, c.directory) << c.typed;
    EXPECT_EQ(target.scanFileSpec, c.pattern) << c.typed;
  }
  // A pattern needs at least a drive or a slash before it.
  EXPECT_FALSE(ParseFileSpec("*.EXE"));
}

std::vector<std::string> Described(uint8_t kind, std::string_view target, uint8_t month = 0x03) {
  // The date and time are packed decimal, the year with its low byte first: 0x97 0x19, 0x11, 0x03
  // and then 0x30 0x12 0x05 read as March 11th 1997, 12:30:05.
  Bytes bytes = {kind, 'N', 0x97, 0x19, 0x11, month, 0x30, 0x12, 0x05};
  bytes.resize(DosMonitorLogRecord::SIZE);
  ByteSpan(bytes).PutText(9, 65, "C:\\A.EXE");
  ByteSpan(bytes).Put(74, AsBytes(target));
  return DosMonitorLogRecord::Parse(bytes).Describe();
}

TEST(MonitorLog, EachKindOfEventHasItsOwnLines) {
  const std::string time = "Time   : Tuesday March 11th 1997 at 12:30:05 pm";
  const std::string program = "Program: C:\\A.EXE";
  const std::string cancelled = "Action : Ostrel cancelled the operation.";
  const std::string denied = "Action : User Denied this operation";
  // The virus name loses its trailing " virus". Both virus events report a cancelled operation
  // even though the record holds 'N', which the other kinds show as denied.
  EXPECT_THAT(Described(2, "Test virus"),
              ElementsAre("Event  : Presence of file virus.", time, program, cancelled, "Virus  : Test"));
  EXPECT_THAT(Described(3, "Test virus"),
              ElementsAre("Event  : Presence of boot virus.", time, cancelled, "Virus  : Test"));
  EXPECT_THAT(Described(5, "B.COM"), ElementsAre("Event  : Formatting disk.", time, program, denied));
  EXPECT_THAT(Described(7, "B.COM"),
              ElementsAre("Event  : Modifying an executable file.", time, program, "Target : B.COM", denied));
  // An unknown kind has no event line, but its time, program and action still appear.
  EXPECT_THAT(Described(200, ""), ElementsAre(time, program, denied));
}

TEST(MonitorLog, DamagedRecordsAreShownSafely) {
  // "Ab" is shorter than the " virus" ending that is normally cut off, so it must stay whole.
  EXPECT_EQ(Described(3, "Ab").back(), "Virus  : Ab");
  EXPECT_EQ(Described(7, std::string(65, 'X'))[3], "Target : " + std::string(65, 'X'));
  // 0xFF names no month, and without a month there is no weekday either. The other parts are still
  // shown.
  EXPECT_EQ(Described(1, "", 0xFF)[1], "Time   : ? ? 11th 1997 at 12:30:05 pm");
}

}  // namespace
}  // namespace kavalon::tarnby
