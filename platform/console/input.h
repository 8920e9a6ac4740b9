// What the user does: keys as the BIOS gives them, and the mouse as a terminal reports it.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/console/screen.h"

namespace kavalon {

// Scan codes of the keys that are not letters, digits or signs.
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_F1 = 0x3B;  // up to F10, 44h
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PGUP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PGDN = 0x51;
constexpr uint8_t SCAN_INS = 0x52;
constexpr uint8_t SCAN_DEL = 0x53;

struct BiosKey {
  uint8_t character = 0;  // code page 437; 0 for an extended key
  uint8_t scanCode = 0;   // on a US keyboard; 0 for a character that it lacks
  bool operator==(const BiosKey&) const = default;
};

constexpr BiosKey ESC_KEY = {0x1B, SCAN_ESC};

BiosKey KeyOfCharacter(uint8_t character);

constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 2;

struct MouseReport {
  CellPosition cell;
  int buttons = 0;  // those that are down
  bool operator==(const MouseReport&) const = default;
};

using InputEvent = std::variant<BiosKey, MouseReport>;

}  // namespace kavalon
