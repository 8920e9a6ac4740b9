#include "textui/controls/message_box.h"

#include <algorithm>
#include <utility>

#include "textui/help/help.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr size_t MOST_BUTTONS = 6;
constexpr int SIDE_MARGINS = 4;
constexpr int FIRST_LINE_ROW = 2;
// The frame, the buttons with their shadow, and a blank row above and below the lines.
constexpr int ROWS_BESIDES_LINES = 6;
constexpr size_t LONGEST_LINE = SCREEN_COLUMNS - SIDE_MARGINS;

struct LineBreak {
  size_t length;   // of the part that stays on the row
  size_t skipped;  // after it, the blank that the break takes
};

// Where a line too long for the screen, as one with a path may be, goes on in the next: after its last blank
// that fits, so that no word is split; else after its last backslash that fits, so that a path keeps each of
// its names whole; else where it fills the row.
LineBreak BreakOf(std::string_view text) {
  const size_t blank = text.find_last_of(' ', LONGEST_LINE);
  if (blank != std::string_view::npos && blank > 0) return {blank, 1};
  const size_t backslash = text.find_last_of('\\', LONGEST_LINE - 1);
  if (backslash != std::string_view::npos) return {backslash + 1, 0};
  return {LONGEST_LINE, 0};
}

std::vector<std::string_view> FittedLines(const std::vector<std::string>& texts) {
  std::vector<std::string_view> lines;
  for (std::string_view text : texts) {
    while (text.size() > LONGEST_LINE) {
      const LineBreak lineBreak = BreakOf(text);
      lines.push_back(text.substr(0, lineBreak.length));
      text.remove_prefix(lineBreak.length + lineBreak.skipped);
    }
    lines.push_back(text);
  }
  lines.resize(std::min<size_t>(lines.size(), SCREEN_ROWS - ROWS_BESIDES_LINES));
  return lines;
}

// Returns the row's width.
int LayOutButtons(const MessageBoxSpec& box, ButtonGroup& buttons) {
  int width = 0;
  for (size_t i = 0; i < std::min(box.messageButtons.size(), MOST_BUTTONS); ++i) {
    buttons.entries.push_back({0, width, box.messageButtons[i]});
    width += static_cast<int>(box.messageButtons[i].size()) + box.gap + 1;
  }
  return width;
}

// Moved where it would be cut, so that the buttons are never lost.
WindowPlace PlaceOf(const MessageBoxSpec& box, const std::vector<std::string_view>& lines, int buttonsWidth) {
  int width = buttonsWidth;
  for (const std::string_view line : lines) width = std::max<int>(width, line.size());
  width = std::min(width + SIDE_MARGINS, SCREEN_COLUMNS);
  const int height = static_cast<int>(lines.size()) + ROWS_BESIDES_LINES;
  const int left = box.column == CENTRED ? SCREEN_COLUMNS / 2 - width / 2 : box.column;
  return {std::min(box.row, SCREEN_ROWS - height), std::min(left, SCREEN_COLUMNS - width), height, width};
}

int AwaitChoice(Dialog& dialog, const ButtonGroup& buttons) {
  TextUi& ui = dialog.window.ui;
  const int last = static_cast<int>(buttons.entries.size()) - 1;
  const bool offersHelp =
      last >= 0 && ui.help.helpButtonsEnabled && IsButton(buttons.entries[last].text, HELP_BUTTON);
  while (true) {
    RunButtonBar(dialog, 0, CONTROL_RUN);
    if (!offersHelp || dialog.hit.item != last) return dialog.hit.item;
    ShowHelp(ui);
  }
}

}  // namespace

int TextMessageBox(TextUi& ui, const MessageBoxSpec& box) {
  ButtonGroup buttons = {
      .colours = ui.colours.messageButtons, .focusedButton = box.focus, .leaveAtEnds = false};
  const int buttonsWidth = LayOutButtons(box, buttons);
  const std::vector<std::string_view> lines = FittedLines(box.messageLines);
  const WindowPlace place = PlaceOf(box, lines, buttonsWidth);
  const TextWindow window = OpenTextWindow(ui, place, ui.colours.messageBox);
  // A notice that asks nothing takes its moment even when there is no room to show it.
  if (!window && !box.wait) WaitTicks(ui, ui.windows.popupDelayTicks);
  if (!window) return NO_BUTTON;

  int row = FIRST_LINE_ROW;
  for (const std::string_view line : lines) WindowPrintCentred(*window, row++, line);
  buttons.row = row + 1;
  buttons.column = place.width / 2 - buttonsWidth / 2 + 1;
  Dialog dialog = {*window, {&buttons}};
  RunButtonBar(dialog, 0, CONTROL_DRAW);
  if (!box.wait) {
    WaitTicks(ui, ui.windows.popupDelayTicks);
    return NO_BUTTON;
  }
  // The Tab that left a control of the dialog below must not move this box's focus.
  const int leavingKey = std::exchange(ui.keyboard.controlLeavingKey, NO_KEY);
  const int choice = AwaitChoice(dialog, buttons);
  ui.keyboard.controlLeavingKey = leavingKey;
  return choice;
}

}  // namespace kavalon
