// Keys as the controls see them: a character's code, or an extended key's scan code plus 80h.
#pragma once

#include <cstdint>

namespace kavalon {

struct TextUi;

constexpr int NO_KEY = -1;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_SHIFT_TAB = 143;
constexpr int KEY_HOME = 199;
constexpr int KEY_UP = 200;
constexpr int KEY_PGUP = 201;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_END = 207;
constexpr int KEY_DOWN = 208;
constexpr int KEY_PGDN = 209;
constexpr int KEY_INS = 210;
constexpr int KEY_DEL = 211;

struct KeyboardState {
  // NO_KEY after a control was left because of the mouse.
  int lastKey = NO_KEY;
  // Tells an extended key from the character of the code page's upper half that has the same code.
  bool lastKeyExtended = false;
  int controlLeavingKey = NO_KEY;
  bool inputInsertMode = false;
  // When a list last scrolled by key, in the clock's milliseconds.
  int64_t lastListScroll = 0;
};

// Waits. KEY_ESC at once without a terminal, and once the program is interrupted.
int GetKey(TextUi& ui);
// Cheap enough to ask before every file of a scan, and keeps the terminal painted.
bool KeyPressed(TextUi& ui);
void FlushKeyboard(TextUi& ui);

// With the letters a to z in upper case.
constexpr int UpperCaseKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace kavalon
