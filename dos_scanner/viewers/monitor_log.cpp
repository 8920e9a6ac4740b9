/*
 * Decodes one fixed-size record of the monitor's log and words it as labelled lines, and handles
 * the dates by which events are picked. Parse takes the fields from their offsets, and Describe
 * turns them into text, with the event's kind deciding which lines appear. ParseDateText and
 * DateRange::Contains work on plain dates and touch no record.
 */
#include "dos_scanner/viewers/monitor_log.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "base/text.h"
#include "dos_scanner/report/date_text.h"

namespace kavalon::tarnby {
namespace {

// The year takes two bytes, the other numbers one. PROGRAM starts at 9, 9 + 65 = 74 is TARGET, and
// 74 + 65 = 139 is the record's SIZE.
enum Offset { KIND = 0, ANSWER = 1, YEAR = 2, DAY = 4, MONTH, MINUTE, HOUR, SECOND, PROGRAM, TARGET = 74 };
constexpr size_t TEXT_FIELD = 65;
// What the monitor writes behind a virus's name.
constexpr size_t VIRUS_SUFFIX_LENGTH = 6;

enum EventKind { VIRUS_BEHAVIOUR = 1, FILE_VIRUS = 2, BOOT_VIRUS = 3, FILE_MODIFICATION = 7 };

const char* EventText(uint8_t kind) {
  static constexpr const char* TEXTS[] = {
      "",
      "Behaving like a virus.",
      "Presence of file virus.",
      "Presence of boot virus.",
      "Writing to partition table.",
      "Formatting disk.",
      "Writing to boot sector.",
      "Modifying an executable file.",
  };
  // A kind of 0 or above 7 gives an empty text, so Describe leaves the event line out.
  return kind < std::size(TEXTS) ? TEXTS[kind] : "";
}

const char* UserActionText(char answer) {
  switch (answer) {
    case 'Y': return "Allowed";
    case 'N': return "Denied";
    case 'C': return "Canceled";
    default: return "Unknown";
  }
}

std::string ActionText(const DosMonitorLogRecord& record) {
  if (record.kind >= VIRUS_BEHAVIOUR && record.kind <= BOOT_VIRUS) return "Ostrel cancelled the operation.";
  return Format("User %s this operation", UserActionText(record.answer));
}

std::string TimeText(const DateTime& moment) {
  const auto& [date, time] = moment;
  const bool monthExists = DaysInMonth(date.year, date.month) > 0;
  return Format("%s %s %2d%s %4d at %s %s", monthExists ? WeekdayName(date) : "?",
                monthExists ? MonthName(date.month) : "?", date.day, DaySuffix(date.day), date.year,
                ClockText(time).c_str(), AmPm(time.hour));
}

std::string VirusName(const std::string& target) {
  return target.size() > VIRUS_SUFFIX_LENGTH ? target.substr(0, target.size() - VIRUS_SUFFIX_LENGTH) : target;
}

}  // namespace

int BcdToInt(uint16_t value) {
  int number = 0;
  // Each hexadecimal digit becomes a decimal one: 0x1994 runs through 1, 19, 199 and 1994. A digit
  // above 9 is not refused, so 0x1F counts as 1 * 10 + 15 = 25.
  for (int shift = 12; shift >= 0; shift -= 4) number = number * 10 + (value >> shift & 0xF);
  return number;
}

DosMonitorLogRecord DosMonitorLogRecord::Parse(ByteView bytes) {
  const auto number = [bytes](size_t offset) { return BcdToInt(bytes.U8(offset)); };
  return {.kind = bytes.U8(KIND),
          .answer = static_cast<char>(bytes.U8(ANSWER)),
          .time = {{BcdToInt(bytes.U16(YEAR)), number(MONTH), number(DAY)},
                   {number(HOUR), number(MINUTE), number(SECOND)}},
          .program = bytes.Text(PROGRAM, TEXT_FIELD),
          .target = bytes.Text(TARGET, TEXT_FIELD)};
}

std::vector<std::string> DosMonitorLogRecord::Describe() const {
  // The target is read as a file for kind 7 and as a virus's name for kinds 2 and 3, so two slots
  // draw on it.
  const std::pair<const char*, std::string> slots[] = {
      {"Event  ", EventText(kind)},
      {"Time   ", TimeText(time)},
      {"Program", kind == BOOT_VIRUS ? "" : program},
      {"Target ", kind == FILE_MODIFICATION ? target : ""},
      {"Action ", ActionText(*this)},
      {"Virus  ", kind == FILE_VIRUS || kind == BOOT_VIRUS ? VirusName(target) : ""},
  };
  std::vector<std::string> lines;
  for (const auto& [label, text] : slots) {
    if (!text.empty()) lines.push_back(Format("%s: %s", label, text.c_str()));
  }
  return lines;
}

bool DateRange::Contains(const DosDate& date) const {
  const int32_t day = DateToDayNumber(date);
  // Both ends belong to the range. If from lies after to, no date matches unless full is set.
  return full || (DateToDayNumber(from) <= day && day <= DateToDayNumber(to));
}

ParsedDate ParseDateText(std::string_view text) {
  const auto number = [text](size_t position, size_t digits) {
    // A start beyond the end would make substr throw, so a short text yields an empty piece
    // instead.
    return LeadingNumber(text.substr(std::min(position, text.size()), digits));
  };
  const DosDate date = {.year = number(6, 4), .month = number(3, 2), .day = number(0, 2)};
  const int daysInMonth = DaysInMonth(date.year, date.month);
  // The day comes last because its limit depends on the other two: 29/02 passes or fails by the
  // year.
  if (date.year < 1) return {date, "Year"};
  if (daysInMonth == 0) return {date, "Month"};
  return {date, date.day < 1 || date.day > daysInMonth ? "Day" : nullptr};
}

}  // namespace kavalon::tarnby
