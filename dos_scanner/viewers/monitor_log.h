// The DOS resident monitor's binary log, and its events as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/dos_date.h"

namespace kavalon::tarnby {

int BcdToInt(uint16_t value);

struct DosMonitorLogRecord {
  static constexpr size_t SIZE = 139;

  // Any bytes make a record that can be shown.
  static DosMonitorLogRecord Parse(ByteView bytes);
  // Lines such as "Event  : Formatting disk.", as many as the kind of event has.
  std::vector<std::string> Describe() const;

  uint8_t kind = 0;
  char answer = 0;
  DateTime time;
  std::string program;
  std::string target;
};

struct DateRange {
  DosDate from;
  DosDate to;
  bool full = false;  // every date

  bool Contains(const DosDate& date) const;
};

struct ParsedDate {
  DosDate date;
  const char* invalidPart = nullptr;  // "Day", "Month" or "Year"
};

// "dd/mm/yyyy"
ParsedDate ParseDateText(std::string_view text);

}  // namespace kavalon::tarnby
