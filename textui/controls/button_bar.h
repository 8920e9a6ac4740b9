// A group of push buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textui/controls/control_table.h"

namespace kavalon {

// The standard button texts.
constexpr const char* OK_BUTTON = "    Ok    ";
constexpr const char* CANCEL_BUTTON = "  Cancel  ";
constexpr const char* ABORT_BUTTON = "   Abort  ";
constexpr const char* HELP_BUTTON = "   Help   ";

// Whether the texts are the same but for their margins.
bool IsButton(std::string_view text, std::string_view standardText);

struct ButtonEntry {
  // From the group's origin.
  int row = 0;
  int column = 0;
  std::string text;
};

// The last two read no input, and leave the focused button marked.
enum ButtonFocusMode { BUTTONS_INTERACTIVE, BUTTONS_SHOW_FOCUS, BUTTONS_PRESS_FOCUSED };

struct ButtonGroup {
  int row = 0;
  int column = 0;
  std::vector<ButtonEntry> entries;
  ButtonColours colours;
  int focusedButton = 0;
  // Tab after the last button, and Shift-Tab before the first, leave the group instead of wrapping.
  bool leaveAtEnds = true;
  ButtonFocusMode buttonFocusMode = BUTTONS_INTERACTIVE;
};

// The key that pressed a button (KEY_ENTER, KEY_SPACE or KEY_ESC) or 0 for a click, with the button in
// the hit record's item (NO_ITEM for Esc); EVENT_MOUSE when the focus goes to the hit record's control;
// EVENT_DRAWN when it only draws.
int RunButtonBar(Dialog& dialog, int index, ControlFlags flags);

}  // namespace kavalon
