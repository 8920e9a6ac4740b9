/*
 * Reads keys from the console and turns each into one number, which the keyboard state keeps.
 */
#include "textui/input/keyboard.h"

#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int EXTENDED_KEY_BIT = 0x80;

}  // namespace

int GetKey(TextUi& ui) {
  const BiosKey key = ui.console.ReadKey();
  ui.keyboard.lastKeyExtended = key.character == 0;
  // Up comes as character 0 with scan code 48h and becomes C8h, or 200, which is KEY_UP.
  ui.keyboard.lastKey = key.character == 0 ? key.scanCode | EXTENDED_KEY_BIT : key.character;
  return ui.keyboard.lastKey;
}

bool KeyPressed(TextUi& ui) { return ui.console.PeekKey().has_value(); }

void FlushKeyboard(TextUi& ui) { ui.console.DiscardWaitingKey(); }

}  // namespace kavalon
