// A field for one line of text. Letters are typed in upper case.
#pragma once

#include <string>

#include "textui/controls/control_table.h"

namespace kavalon {

enum InputType {
  INPUT_TEXT,
  INPUT_DIGITS,
  INPUT_DATE,  // digits typed over a text of the form dd/mm/yyyy
};

struct InputField {
  int row = 0;
  int column = 0;  // of the label; the text follows it
  int length = 0;
  InputType type = INPUT_TEXT;
  std::string label;
  std::string text;

  int TextColumn() const { return column + static_cast<int>(label.size()); }
};

// The text's length; 0 for Esc, and when it only draws. The keyboard's lastKey tells how it ended.
int EditInputLine(Dialog& dialog, int index, ControlFlags flags);
// The text alone, as an idle field.
void DrawInputField(WindowRecord& window, const InputField& field);

}  // namespace kavalon
