// The DOS resident monitor's settings, and C:\OSTREL.DAT in which it finds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace kavalon::tarnby {

// The file and the monitor's control block hold these numbers.
enum ActivityResponse : uint8_t { ACTIVITY_ASK, ACTIVITY_YES, ACTIVITY_NO };
enum BeepMode : uint8_t { BEEP_STANDARD, BEEP_HIGH, BEEP_SINGLE, BEEP_DISABLED };
enum ActivityLevel : uint8_t { LEVEL_MINIMAL, LEVEL_OPTIMAL, LEVEL_COMPREHENSIVE };

constexpr const char* DEFAULT_MONITOR_LOG = "C:\\OSTREL.LOG";
constexpr int MAX_LOG_NAME_LENGTH = 49;

struct MonitorSettingsFile {
  static constexpr size_t SIZE = 1314;
  static constexpr size_t ACTIVITY_COUNT = 6;

  // None unless the header and the checksum are right. A value that cannot be chosen gets its default.
  static std::optional<MonitorSettingsFile> Parse(std::array<uint8_t, SIZE> stored);
  // The bytes of the file.
  Bytes ChecksumAndScramble() const;
  // From the responses to the beep, as both the file and the control block have them.
  Bytes OptionBytes() const;

  // To a write of the partition table, of a hard disk's and of a diskette's boot sector, to formatting a
  // hard disk and a diskette, and to a change of a program.
  std::array<ActivityResponse, ACTIVITY_COUNT> responses = {};
  bool monoDisplay = false;
  bool logEvents = true;
  // The monitor's own, and cleared whenever it is given new settings.
  uint8_t monitorState = 0;
  BeepMode beep = BEEP_HIGH;
  ActivityLevel level = LEVEL_COMPREHENSIVE;
  std::string logFileName = DEFAULT_MONITOR_LOG;
  // The rest of the file, unscrambled. It is the monitor's, and is written back as it was read.
  Bytes monitorData;
};

}  // namespace kavalon::tarnby
