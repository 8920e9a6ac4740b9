/*
 * Shows a box with a smaller credits window inside it and waits for its OK button. Both windows
 * are locals that live until the dialog has ended, and if either cannot be opened the function
 * returns without a message.
 */
#include "dos_scanner/menu/about_box.h"

#include "dos_scanner/dialogs/dialog_parts.h"

namespace kavalon::tarnby {
namespace {

constexpr WindowPlace ABOUT_PLACE = {.top = 5, .left = 19, .height = 16, .width = 40};
// Given as top, left, height and width: row 11, column 24, which leaves 5 columns of the outer box
// on either side.
constexpr WindowPlace CREDITS_PLACE = {ABOUT_PLACE.top + 6, ABOUT_PLACE.left + 5, 6, 30};
constexpr uint8_t WHITE_ON_BLACK = 0x0F;

}  // namespace

void ShowAboutBox(TextUi& ui) {
  const WindowStyle& style = ui.colours.dialog;
  const TextWindow window = OpenTextWindow(ui, ABOUT_PLACE, style);
  if (!window) return;
  const TextWindow credits = OpenTextWindow(
      ui, CREDITS_PLACE, {.colours = ui.colours.messageBox.colours, .frameStyle = style.frameStyle});
  if (!credits) return;

  // Joins the dialog's own background with the foreground of its highlight.
  const uint8_t emphasis =
      (style.colours.text & BACKGROUND_MASK) | (style.colours.highlight & FOREGROUND_MASK);
  WindowPrintCentred(*window, 2, "Kavalon Anti-Virus Software");
  WindowPrintCentredAttr(*window, PickByDisplay(ui.display, emphasis, WHITE_ON_BLACK), 3, "Tarnby Ver 6.0");
  WindowPrintCentred(*credits, 1, "Designed and written by");
  WindowPrintCentred(*credits, 3, "The Kavalon project");
  WindowPrintCentred(*credits, 4, "and its contributors");

  ButtonGroup buttons = DialogButtons(ui, 13, 15, {{0, 0, OK_BUTTON}});
  buttons.leaveAtEnds = false;
  Dialog dialog{*window, {&buttons}};
  RunDialog(dialog);
}

}  // namespace kavalon::tarnby
