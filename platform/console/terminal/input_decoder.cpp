/*
 * Feed adds the new bytes to those left over and lets Decode take one item at a time from the
 * front, by its first byte: an escape sequence, a character beyond ASCII or a plain key. A result
 * of 0 stops the loop and keeps the rest for the next Feed, or for GiveUp when nothing follows.
 * Events gather in events_ until Feed hands them over, while the held buttons and the last
 * carriage return are remembered between calls.
 */
#include "platform/console/terminal/input_decoder.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "base/code_page.h"
#include "base/text.h"

namespace kavalon {
namespace {

constexpr char ESC = '\033';
constexpr char RUBOUT = '\177';
constexpr size_t INTRODUCER_LENGTH = 2;
// Bounds the wait for a final byte; a longer run of parameters is dropped.
constexpr size_t LONGEST_SEQUENCE = 64;

// ESC [ M and three bytes, each a number plus 32: the form of terminals that lack ESC [ <.
constexpr size_t OLD_MOUSE_REPORT_LENGTH = 6;
constexpr int OLD_MOUSE_BIAS = 32;
constexpr int MOUSE_BUTTON_BITS = 3;
constexpr int MOUSE_LEFT = 0;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_NO_BUTTON = 3;
constexpr int MOUSE_WHEEL_AND_BEYOND = 64;

constexpr std::pair<char, uint8_t> KEYS_BY_FINAL[] = {
    {'A', SCAN_UP},     {'B', SCAN_DOWN},   {'C', SCAN_RIGHT},  {'D', SCAN_LEFT},
    {'H', SCAN_HOME},   {'F', SCAN_END},    {'Z', SCAN_TAB},    {'P', SCAN_F1},
    {'Q', SCAN_F1 + 1}, {'R', SCAN_F1 + 2}, {'S', SCAN_F1 + 3},
};

// ESC [ number ~
constexpr std::pair<int, uint8_t> KEYS_BY_NUMBER[] = {
    {1, SCAN_HOME},    {2, SCAN_INS},     {3, SCAN_DEL},     {4, SCAN_END},     {5, SCAN_PGUP},
    {6, SCAN_PGDN},    {7, SCAN_HOME},    {8, SCAN_END},     {11, SCAN_F1},     {12, SCAN_F1 + 1},
    {13, SCAN_F1 + 2}, {14, SCAN_F1 + 3}, {15, SCAN_F1 + 4}, {17, SCAN_F1 + 5}, {18, SCAN_F1 + 6},
    {19, SCAN_F1 + 7}, {20, SCAN_F1 + 8}, {21, SCAN_F1 + 9},
};

// Gives 0 for a key that is not in the table, which DecodeKeySequence takes as no key.
template <typename Name, size_t N>
uint8_t ScanCodeOf(const std::pair<Name, uint8_t> (&table)[N], Name name) {
  const auto* found = std::find_if(table, table + N, [&](const auto& key) { return key.first == name; });
  return found == table + N ? 0 : found->second;
}

// The range includes digits, ';' and the '<' that opens a mouse report.
bool IsParameterByte(char c) { return c >= ' ' && c <= '?'; }

bool IsContinuationByte(char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const size_t used = Decode(rest);
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  // `rest` is a view into pending_, so the used bytes are erased only after the loop.
  pending_.erase(0, pending_.size() - rest.size());
  return std::exchange(events_, {});
}

std::vector<InputEvent> InputDecoder::GiveUp() {
  // An unfinished sequence longer than the Esc is discarded without an event.
  if (std::exchange(pending_, {}) == std::string(1, ESC)) return {ESC_KEY};
  return {};
}

size_t InputDecoder::Decode(std::string_view bytes) {
  const char first = bytes[0];
  // Enter sent as CR LF must give one key, so a line feed right after a carriage return is
  // skipped, even when it arrives in a later Feed.
  const bool endsCrLf = std::exchange(afterCarriageReturn_, first == '\r') && first == '\n';
  if (first == ESC) return DecodeEscape(bytes);
  if ((first & 0x80) && characters_.IsUtf8()) return DecodeCharacter(bytes);
  if (first & 0x80) {
    DecodeOwnByte(first);
    return 1;
  }
  if (first != '\0' && !endsCrLf) {
    events_.emplace_back(KeyOfCharacter(first == '\n' ? '\r' : first == RUBOUT ? '\b' : first));
  }
  return 1;
}

size_t InputDecoder::DecodeCharacter(std::string_view bytes) {
  // The leading one bits give the length: 0xC3 is 11000011, so two bytes.
  const size_t length = std::countl_one(static_cast<uint8_t>(bytes[0]));
  for (size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return 0;
    // Drops the broken start but not the byte that broke it: C3 41 still types 'A'.
    if (!IsContinuationByte(bytes[i])) return i;
  }
  if (const auto text = FromUtf8(CodePage::OEM, bytes.substr(0, length))) {
    events_.emplace_back(KeyOfCharacter(text->front()));
  }
  return length;
}

// A letter that the screen's code page lacks is not typed at all.
void InputDecoder::DecodeOwnByte(char byte) {
  if (const std::optional<char32_t> character = characters_.CharacterOfByte(byte)) {
    if (const std::optional<uint8_t> oem = FromUnicode(CodePage::OEM, *character)) {
      events_.emplace_back(KeyOfCharacter(static_cast<char>(*oem)));
    }
  }
}

size_t InputDecoder::DecodeEscape(std::string_view bytes) {
  // A lone Esc may begin a sequence, so it waits here until more bytes or GiveUp settle it.
  if (bytes.size() < INTRODUCER_LENGTH) return 0;
  if (bytes[1] == '[' || bytes[1] == 'O') return DecodeControlSequence(bytes);
  // Alt and a letter. Taken as Esc it would cancel a dialog, or leave the program.
  if (IsLetter(bytes[1])) {
    events_.emplace_back(BiosKey{0, KeyOfCharacter(bytes[1]).scanCode});
    return INTRODUCER_LENGTH;
  }
  // Uses up just the Esc; the byte after it is decoded on its own.
  events_.emplace_back(ESC_KEY);
  return 1;
}

size_t InputDecoder::DecodeControlSequence(std::string_view bytes) {
  // Checked before the general form, which would end at 'M' and type the three data bytes as keys.
  // The bytes space, '!', '!' give code 0, column 1, row 1: the left button in cell 0, 0.
  if (bytes.starts_with("\033[M")) {
    if (bytes.size() < OLD_MOUSE_REPORT_LENGTH) return 0;
    const auto number = [&](size_t i) { return static_cast<uint8_t>(bytes[i]) - OLD_MOUSE_BIAS; };
    DecodeMouse(number(3), number(4), number(5), false);
    return OLD_MOUSE_REPORT_LENGTH;
  }
  // The Linux console's F1 to F5.
  if (bytes.starts_with("\033[[")) {
    if (bytes.size() < 4) return 0;
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      events_.emplace_back(BiosKey{0, static_cast<uint8_t>(SCAN_F1 + bytes[3] - 'A')});
    }
    return 4;
  }
  const size_t end =
      std::find_if_not(bytes.begin() + INTRODUCER_LENGTH, bytes.end(), IsParameterByte) - bytes.begin();
  if (end == bytes.size()) return end < LONGEST_SEQUENCE ? 0 : end;
  // A new sequence starts inside this one, so the broken one is dropped up to that Esc.
  if (bytes[end] == ESC) return end;

  const std::string_view parameters = bytes.substr(INTRODUCER_LENGTH, end - INTRODUCER_LENGTH);
  // ESC [ < 0;5;3 M presses the left button in column 4, row 2, counted from 0; a final 'm'
  // releases it.
  if (!parameters.starts_with('<')) {
    DecodeKeySequence(parameters, bytes[end]);
  } else if (const auto numbers = Split(parameters.substr(1), ';'); numbers.size() == 3) {
    DecodeMouse(LeadingNumber(numbers[0]), LeadingNumber(numbers[1]), LeadingNumber(numbers[2]),
                bytes[end] == 'm');
  }
  return end + 1;
}

void InputDecoder::DecodeKeySequence(std::string_view parameters, char final) {
  // With a letter as final the parameters are ignored, so ESC [ 1;5 A is still the up key.
  const uint8_t scanCode =
      final == '~' ? ScanCodeOf(KEYS_BY_NUMBER, LeadingNumber(parameters)) : ScanCodeOf(KEYS_BY_FINAL, final);
  if (scanCode != 0) events_.emplace_back(BiosKey{0, scanCode});
}

void InputDecoder::DecodeMouse(int code, int column, int row, bool released) {
  if (code >= MOUSE_WHEEL_AND_BEYOND || column < 1 || row < 1) return;
  const int which = code & MOUSE_BUTTON_BITS;
  const int button = which == MOUSE_LEFT ? LEFT_BUTTON : which == MOUSE_RIGHT ? RIGHT_BUTTON : 0;
  // This code names no button, so it clears them all; the old form reports a release this way.
  if (which == MOUSE_NO_BUTTON) {
    buttons_ = 0;
  } else {
    // Buttons add up, so pressing the right one while the left is held reports both. The middle
    // one maps to 0 and changes nothing, but the position is still reported.
    buttons_ = released ? buttons_ & ~button : buttons_ | button;
  }
  events_.emplace_back(MouseReport{{column - 1, row - 1}, buttons_});
}

}  // namespace kavalon
