/*
 * Shows up to three centred lines in a window kept in ui.popup, then waits for a key or for a set
 * time.
 */
#include "textui/windows/popup.h"

#include <algorithm>

#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int POPUP_ROW = 17;
// Two frame lines and one row for each of a Popup's three lines.
constexpr int POPUP_HEIGHT = 5;
constexpr int POPUP_MARGINS = 6;
constexpr WindowColours IN_COLOUR = {0x4E, 0x09, 0x4E, 0x29};
constexpr WindowColours IN_MONO = {0x70, 0x70, 0x70, 0x70};

}  // namespace

int ShowPopupLines(TextUi& ui, const Popup& popup) {
  // A popup left open goes first, so the new one saves the cells beneath it and not the old
  // notice.
  CloseTextWindow(ui.popup);
  int longest = 0;
  for (const std::string& line : popup.lines) longest = std::max<int>(longest, line.size());
  ui.popup = OpenTextWindow(
      ui, {POPUP_ROW, SCREEN_COLUMNS / 2 - longest / 2, POPUP_HEIGHT, longest + POPUP_MARGINS},
      {.colours = PickByDisplay(ui.display, IN_COLOUR, IN_MONO), .frameStyle = FRAME_DOUBLE_LINES});
  if (!ui.popup) return 0;
  int row = 1;
  for (const std::string& line : popup.lines) WindowPrintCentred(*ui.popup, row++, line);

  const int key = popup.waitForKey ? GetKey(ui) : 0;
  if (!popup.waitForKey) WaitTicks(ui, ui.windows.popupDelayTicks);
  if (!popup.stayOpen) CloseTextWindow(ui.popup);
  return key;
}

}  // namespace kavalon
