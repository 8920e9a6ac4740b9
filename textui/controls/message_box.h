// The box for questions and notices.
#pragma once

#include <string>
#include <vector>

#include "textui/controls/button_bar.h"

namespace kavalon {

constexpr int NO_BUTTON = -1;

struct MessageBoxSpec {
  int row = 7;
  int column = CENTRED;
  std::vector<std::string> messageLines;
  // At most six are shown.
  std::vector<std::string> messageButtons = {OK_BUTTON};
  int gap = 2;
  int focus = 0;
  // When false the box goes by itself after a moment.
  bool wait = true;
};

// The index of the chosen button. NO_BUTTON for Esc, for a box that does not wait, and for one that could
// not be shown. While helpButtonsEnabled is set, a Help button in the last place opens the current help
// context and the box stays.
int TextMessageBox(TextUi& ui, const MessageBoxSpec& box);

}  // namespace kavalon
