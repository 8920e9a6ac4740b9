/*
 * Looks up which key of a US keyboard types a character, with or without Shift.
 */
#include "platform/console/input.h"

#include <string_view>

namespace kavalon {
namespace {

// Neighbouring keys have consecutive scan codes.
struct KeyRow {
  // Belongs to the first character of both strings, which must list the same keys in the same
  // order.
  uint8_t firstScanCode;
  std::string_view plain;
  std::string_view shifted;
};

constexpr KeyRow US_KEYBOARD[] = {
    {SCAN_ESC, "\0331234567890-=\b", "\033!@#$%^&*()_+\b"},
    {SCAN_TAB, "\tqwertyuiop[]\r", "\tQWERTYUIOP{}\r"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

}  // namespace

// The place in the row gives the scan code: S is at index 1 after 1Eh, hence 1Fh.
BiosKey KeyOfCharacter(uint8_t character) {
  for (const KeyRow& row : US_KEYBOARD) {
    for (const std::string_view keys : {row.plain, row.shifted}) {
      const size_t index = keys.find(static_cast<char>(character));
      if (index != std::string_view::npos)
        return {character, static_cast<uint8_t>(row.firstScanCode + index)};
    }
  }
  return {character, 0};
}

}  // namespace kavalon
