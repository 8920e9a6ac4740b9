// What the scanners and the monitor say to each other. Header-only, since no program links another.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/dos_date.h"

namespace kavalon {

constexpr uint16_t MONITOR_DEVICE_ID = 0x8FE9;

// Programs that are linked separately compile these numbers in, so a changed one works only when
// both sides are rebuilt.
constexpr uint32_t IOCTL_MONITOR_OPEN = 0;
constexpr uint32_t IOCTL_MONITOR_READ_EVENTS = 1;
constexpr uint32_t IOCTL_MONITOR_SUSPEND = 0x1A4;
constexpr uint32_t IOCTL_MONITOR_RESUME = 0x348;
constexpr uint32_t IOCTL_MONITOR_RELOAD_INI = 0x690;
constexpr uint32_t IOCTL_MONITOR_SET_SETTINGS = 0x691;

// The V86 entry: the request value in AX and a function in BX. AX comes back as the reply value.
constexpr uint16_t MONITOR_API_REQUEST = 0x4B56;
// The request with its two bytes swapped.
constexpr uint16_t MONITOR_API_REPLY = 0x564B;
constexpr uint16_t MONITOR_API_RESUME = 0xD001;
constexpr uint16_t MONITOR_API_SUSPEND = 0xD002;
constexpr uint16_t MONITOR_API_QUERY = 0xD003;

// The value travels as one byte of the event record, so the numbers must stay as they are. Parse
// casts whatever byte it gets, and a reader may meet a value that has no name here.
enum MonitorEventStatus : uint8_t {
  EVENT_NONE = 0,
  EVENT_FILE_VACCINATED = 1,
  EVENT_UNABLE_TO_VACCINATE = 2,
  EVENT_INFECTED = 3,
  EVENT_ACCESS_DENIED = 4,
  EVENT_USER_ALLOWED = 5,
  EVENT_NO_VACCINE = 6,
  EVENT_BOOT_VACCINATED = 7,
};

// One detection. The answer to IOCTL_MONITOR_READ_EVENTS is a 16-bit count and that many of these.
struct MonitorEventRecord {
  // All but the characters of the two texts: 2 for the number, 2 for the zeros that end the texts,
  // 1 for the status and 12 for the six 16-bit date and time fields.
  static constexpr size_t FIXED_BYTES = 17;
  static constexpr int FIRST_YEAR = 1980;

  uint16_t number = 0;
  std::string name;
  std::string virus;
  MonitorEventStatus status = EVENT_NONE;
  DateTime time;

  size_t Size() const { return FIXED_BYTES + name.size() + virus.size(); }

  void AppendTo(Bytes& bytes) const {
    AppendU16(bytes, number);
    for (const std::string* text : {&name, &virus}) {
      Append(bytes, AsBytes(*text));
      bytes.push_back(0);
    }
    bytes.push_back(status);
    // Seconds are stored halved, as DOS does, so an odd one is lost: 37 goes out as 18 and comes
    // back as 36. The year 1998 goes out as 18.
    for (const int field : {time.date.day, time.date.month, time.date.year - FIRST_YEAR, time.time.second / 2,
                            time.time.minute, time.time.hour}) {
      AppendU16(bytes, static_cast<uint16_t>(field));
    }
  }

  static std::optional<MonitorEventRecord> Parse(ByteView bytes) {
    // The texts are read before the size is checked, because the size depends on their lengths.
    // With the name "A" and the virus "BC", the virus starts at 4, the rest at 7, and the record
    // takes 20 bytes.
    MonitorEventRecord record{.number = bytes.U16(0), .name = bytes.Text(2, ByteView::ALL)};
    record.virus = bytes.Text(3 + record.name.size(), ByteView::ALL);
    if (bytes.size() < record.Size()) return std::nullopt;
    const ByteView rest = bytes.Sub(4 + record.name.size() + record.virus.size());
    record.status = static_cast<MonitorEventStatus>(rest.U8(0));
    // DateTime runs from year to day and from hour to second, the reverse of the stored order, so
    // the offsets fall within each group. They are odd because the status byte comes first.
    record.time = {{FIRST_YEAR + rest.U16(5), rest.U16(3), rest.U16(1)},
                   {rest.U16(11), rest.U16(9), rest.U16(7) * 2}};
    return record;
  }
};

// The whole records of an answer to IOCTL_MONITOR_READ_EVENTS.
inline std::vector<MonitorEventRecord> ParseMonitorEvents(ByteView answer) {
  std::vector<MonitorEventRecord> records;
  // Records start after the 16-bit count and have no length field, so each start follows from the
  // size of the record before. A name of 8 and a virus of 5 characters make 30 bytes, and the next
  // record starts at 32. A count larger than the data ends at the first record that does not fit.
  for (size_t at = 2; records.size() < answer.U16(0); at += records.back().Size()) {
    std::optional<MonitorEventRecord> record = MonitorEventRecord::Parse(answer.Sub(at));
    if (!record) break;
    records.push_back(std::move(*record));
  }
  return records;
}

// The input of IOCTL_MONITOR_SET_SETTINGS.
struct OnlineSettingsBlock {
  // Three 32-bit flags, one 16-bit size and two text fields: 12 + 2 + 100 + 100. The size takes
  // only two bytes, which puts the name at 14.
  static constexpr size_t SIZE = 214;
  static constexpr size_t TEXT_FIELD = 100;
  enum Offset {
    PROMPT = 0,
    OPERATION = 4,
    GENERATE_REPORT = 8,
    REPORT_SIZE = 12,
    REPORT_NAME = 14,
    RESERVED = 114
  };

  bool prompt = true;
  bool cure = true;  // otherwise deny access
  bool generateReport = true;
  int16_t reportSizeInKb = 0;
  std::string reportFileName;  // the field holds 99 characters

  Bytes Encode() const {
    Bytes bytes(SIZE);
    const ByteSpan block(bytes);
    block.SetU32(PROMPT, prompt);
    block.SetU32(OPERATION, cure);
    block.SetU32(GENERATE_REPORT, generateReport);
    block.SetU16(REPORT_SIZE, reportSizeInKb);
    block.PutText(REPORT_NAME, TEXT_FIELD, reportFileName);
    block.PutText(RESERVED, TEXT_FIELD, "Space for Future Compatibility");
    return bytes;
  }

  // A longer block is accepted and its tail ignored. The flags are not read alike: any nonzero
  // value turns on the prompt or the report, but only 1 means cure, so an operation of 2 denies
  // access.
  static std::optional<OnlineSettingsBlock> Parse(ByteView block) {
    if (block.size() < SIZE) return std::nullopt;
    return OnlineSettingsBlock{.prompt = block.U32(PROMPT) != 0,
                               .cure = block.U32(OPERATION) == 1,
                               .generateReport = block.U32(GENERATE_REPORT) != 0,
                               .reportSizeInKb = block.S16(REPORT_SIZE),
                               .reportFileName = block.Text(REPORT_NAME, TEXT_FIELD - 1)};
  }
};

}  // namespace kavalon
