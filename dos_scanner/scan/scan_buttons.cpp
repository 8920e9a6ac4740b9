/*
 * Draws the four scan buttons and turns one waiting key or mouse event into a ScanChoice.
 * ReadScanButtonChoice takes keys before the mouse, and both readers end in MoveFocus, which
 * reports NONE, or in Press, which reports a choice. The focused index in buttons_ is shared by
 * both paths, and Draw paints whatever it holds.
 */
#include "dos_scanner/scan/scan_buttons.h"

#include <utility>

namespace kavalon::tarnby {
namespace {

// In the order of ScanChoice.
constexpr struct {
  int column;
  const char* text;
  // Index into text, not a screen column: 12 in "  Skip this dir  " is the d, so D presses that
  // button. The four letters must stay different, as ReadKey takes the first match.
  int hotLetter;
} BUTTONS[] = {
    {1, "  Skip this dir  ", 12},
    {21, "  Skip sub dirs  ", 7},
    {41, "    Skip files   ", 9},
    {61, "      Cancel     ", 6},
};
constexpr int BUTTON_COUNT = std::size(BUTTONS);
constexpr int CANCEL = BUTTON_COUNT - 1;
constexpr int BUTTON_ROW = 22;
constexpr uint8_t YELLOW = 0x0E;
constexpr uint8_t WHITE = 0x0F;

}  // namespace

ScanButtons::ScanButtons(WindowRecord& screenFrame)
    : ui_(screenFrame.ui),
      buttons_{.row = BUTTON_ROW, .colours = ui_.colours.scanButtons, .focusedButton = CANCEL},
      dialog_{screenFrame, {&buttons_}} {
  for (const auto& button : BUTTONS) buttons_.entries.push_back({0, button.column, button.text});
  // The buttons' shadows fall on the frame's bottom line.
  screenFrame.extraWindowRows = 1;
}

void ScanButtons::ShowScanButtons() { Draw(BUTTONS_SHOW_FOCUS, CONTROL_DRAW); }

ScanChoice ScanButtons::ReadScanButtonChoice() {
  if (ui_.console.Interrupted()) return ScanChoice::CANCEL;
  return KeyPressed(ui_) ? ReadKey() : ReadMouse();
}

ScanChoice ScanButtons::ReadKey() {
  const int key = UpperCaseKey(GetKey(ui_));
  const int focus = buttons_.focusedButton;
  if (key == KEY_TAB || key == KEY_RIGHT || key == KEY_DOWN) return MoveFocus((focus + 1) % BUTTON_COUNT);
  if (key == KEY_SHIFT_TAB || key == KEY_LEFT || key == KEY_UP) {
    // Adding BUTTON_COUNT keeps the remainder from going negative: from button 0, (0 + 4 - 1) % 4
    // is 3, the last one.
    return MoveFocus((focus + BUTTON_COUNT - 1) % BUTTON_COUNT);
  }
  if (key == KEY_ENTER || key == KEY_SPACE) return Press(focus);
  if (key == KEY_ESC) return Press(CANCEL);
  for (int button = 0; button < BUTTON_COUNT; ++button) {
    if (key == UpperCaseKey(BUTTONS[button].text[BUTTONS[button].hotLetter])) return Press(button);
  }
  return ScanChoice::NONE;
}

ScanChoice ScanButtons::ReadMouse() {
  const bool held = (MouseReadState(ui_) & LEFT_BUTTON) != 0;
  // Taking the click clears it, so one click cannot press twice, even when it hits no button.
  const bool clicked = std::exchange(ui_.mouse.mouseClicked, false);
  if (!held && !clicked) return ScanChoice::NONE;
  ui_.mouse.mouseClickComplete = false;
  if (!HitTestDialog(dialog_, 0)) return ScanChoice::NONE;
  return clicked ? Press(dialog_.hit.item) : MoveFocus(dialog_.hit.item);
}

ScanChoice ScanButtons::MoveFocus(int button) {
  if (std::exchange(buttons_.focusedButton, button) != button) ShowScanButtons();
  return ScanChoice::NONE;
}

ScanChoice ScanButtons::Press(int button) {
  buttons_.focusedButton = button;
  Draw(BUTTONS_PRESS_FOCUSED, CONTROL_DRAW_AND_RUN);
  // BUTTONS counts from 0 and ScanChoice from 1: Cancel is index 3 and becomes 4.
  return static_cast<ScanChoice>(button + 1);
}

void ScanButtons::Draw(ButtonFocusMode mode, ControlFlags flags) {
  // The Tab that ended some earlier control must not move this bar's focus.
  ui_.keyboard.controlLeavingKey = NO_KEY;
  buttons_.buttonFocusMode = mode;
  RunButtonBar(dialog_, 0, flags);

  // The hot letters are recoloured after the bar is drawn, keeping the background that it gave
  // each cell.
  const int row = dialog_.window.top + BUTTON_ROW;
  for (const auto& button : BUTTONS) {
    const int column = dialog_.window.left + button.column + button.hotLetter;
    const uint8_t background = ReadScreenCell(ui_, column, row).attribute & BACKGROUND_MASK;
    RecolourCell(ui_, row, column, background | PickByDisplay(ui_.display, YELLOW, WHITE));
  }
}

}  // namespace kavalon::tarnby
