/*
 * Converts the 1314 bytes of the settings file to a MonitorSettingsFile and back. The checksum is
 * taken over the unscrambled words, which fixes the order of steps: Parse unscrambles before it
 * compares the sum, and ChecksumAndScramble sets all fields, sums them and scrambles last.
 */
#include "dos_scanner/resident/monitor_settings.h"

#include <string_view>

namespace kavalon::tarnby {
namespace {

constexpr std::string_view HEADER_TEXT =
    "This is the Data File of Kavalon Anti-Virus Software.\n\rPlease do not alter this file.\n\r\x1A";

constexpr size_t CHECKSUM = 96;
constexpr size_t MONITOR_DATA = 98;
// Six responses fill 1230 to 1235 and the four bytes from DISPLAY to BEEP follow directly, so
// OptionBytes can be stored here in one piece.
constexpr size_t RESPONSES = 1230;
constexpr size_t DISPLAY = 1236;
constexpr size_t LOG_EVENTS = 1237;
constexpr size_t MONITOR_STATE = 1238;
constexpr size_t BEEP = 1239;
constexpr size_t LEVEL = 1240;
constexpr size_t LOG_FILE_NAME = 1241;
// The field ends at 1314, the end of the file. Its last 8 bytes lie past PROTECTED_END, so they
// are neither summed nor scrambled.
constexpr size_t LOG_FILE_NAME_WIDTH = 73;

// The words from MONITOR_DATA to here are summed and scrambled.
constexpr size_t PROTECTED_END = 1306;
// Part of the file's format: the monitor unscrambles with the same value.
constexpr uint16_t SCRAMBLE_VALUE = 0x4B56;

Bytes Header() {
  Bytes header = AsBytes(HEADER_TEXT).ToBytes();
  // Zeros fill the space between the text and the checksum, and Parse compares them as well.
  header.resize(CHECKSUM);
  return header;
}

// A second call undoes it.
void ScrambleMonitorSettings(ByteSpan record) {
  for (size_t at = MONITOR_DATA; at < PROTECTED_END; at += 2)
    record.SetU16(at, record.U16(at) ^ SCRAMBLE_VALUE);
}

uint16_t ChecksumMonitorSettings(ByteView record) {
  uint16_t sum = 0;
  // The sum wraps at 16 bits.
  for (size_t at = MONITOR_DATA; at < PROTECTED_END; at += 2) sum += record.U16(at);
  return sum;
}

template <typename Choice>
void TakeChoice(uint8_t stored, Choice last, Choice& choice) {
  // A larger number leaves the default in place: a stored level of 7 gives LEVEL_COMPREHENSIVE.
  if (stored <= last) choice = static_cast<Choice>(stored);
}

}  // namespace

std::optional<MonitorSettingsFile> MonitorSettingsFile::Parse(std::array<uint8_t, SIZE> stored) {
  const ByteSpan record(stored);
  // This works on the by-value parameter, so the caller's bytes stay scrambled.
  ScrambleMonitorSettings(record);
  if (!record.Matches(0, Header()) || record.U16(CHECKSUM) != ChecksumMonitorSettings(record))
    return std::nullopt;

  // The log byte is inverted: 0 in the file means that events are logged.
  MonitorSettingsFile settings = {
      .monoDisplay = record.U8(DISPLAY) != 0,
      .logEvents = record.U8(LOG_EVENTS) == 0,
      .monitorState = record.U8(MONITOR_STATE),
      .monitorData = record.Sub(MONITOR_DATA, RESPONSES - MONITOR_DATA).ToBytes()};
  for (size_t i = 0; i < ACTIVITY_COUNT; ++i)
    TakeChoice(record.U8(RESPONSES + i), ACTIVITY_NO, settings.responses[i]);
  TakeChoice(record.U8(BEEP), BEEP_DISABLED, settings.beep);
  TakeChoice(record.U8(LEVEL), LEVEL_COMPREHENSIVE, settings.level);
  const std::string name = record.Text(LOG_FILE_NAME, LOG_FILE_NAME_WIDTH);
  // The field has room for more than the 49 characters allowed. A longer name leaves the default.
  if (name.size() <= MAX_LOG_NAME_LENGTH) settings.logFileName = name;
  return settings;
}

Bytes MonitorSettingsFile::ChecksumAndScramble() const {
  Bytes stored = Header();
  stored.resize(SIZE);
  const ByteSpan record(stored);
  record.Put(MONITOR_DATA, monitorData);
  record.Put(RESPONSES, OptionBytes());
  record.SetU8(LEVEL, level);
  record.PutText(LOG_FILE_NAME, LOG_FILE_NAME_WIDTH, logFileName);
  record.SetU16(CHECKSUM, ChecksumMonitorSettings(record));
  ScrambleMonitorSettings(record);
  return stored;
}

Bytes MonitorSettingsFile::OptionBytes() const {
  Bytes options(responses.begin(), responses.end());
  Append(options, Bytes{monoDisplay, !logEvents, monitorState, beep});
  return options;
}

}  // namespace kavalon::tarnby
