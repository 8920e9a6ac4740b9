/*
 * Draws a row of titles and runs the current title's pull-down as a pick list. Each turn of the
 * loop in RunMenuBar opens one pull-down and reads its result: a choice becomes a command, while a
 * sideways move closes the list and opens a neighbour's. The bar and the list share currentTitle,
 * which the list itself changes when another title is clicked.
 */
#include "textui/lists/menu_bar.h"

#include <algorithm>

#include "textui/text_ui.h"

namespace kavalon {
namespace {

int TitleCount(const MenuBar& bar) { return bar.entries.size(); }

int TitleLength(const MenuBar& bar, int title) { return bar.entries[title - 1].title.size(); }

// Adds up the titles to the left and their gaps: with firstColumn 2, gap 3 and titles of 4 and 5
// letters, title 3 starts at 2 + 4 + 3 + 5 + 3 = 17.
int TitleColumn(const MenuBar& bar, int title) {
  int column = bar.firstColumn;
  for (int before = 1; before < title; ++before) column += TitleLength(bar, before) + bar.gap;
  return column;
}

void DrawTitles(TextUi& ui, const MenuBar& bar) {
  if (bar.clearRow) WriteRow(ui, {}, bar.row, ui.colours.menuBarTitle);
  for (int title = 1; title <= TitleCount(bar); ++title) {
    WriteScreenText(ui, TitleColumn(bar, title), bar.row, bar.entries[title - 1].title,
                    title == bar.currentTitle ? ui.colours.menuBarCurrentTitle : ui.colours.menuBarTitle);
  }
}

ListResult RunPullDown(TextUi& ui, MenuBar& bar, Dialog* dialog, int index) {
  MenuBarEntry& entry = bar.entries[bar.currentTitle - 1];
  bar.pullDown = {.row = bar.row + 1,
                  .column = TitleColumn(bar, bar.currentTitle),
                  .items = entry.items,
                  .colours = ui.colours.pullDown,
                  .currentItem = entry.lastSelectedItem,
                  .returnOnMove = bar.returnOnMove,
                  .menuBar = &bar};
  ToggleExplodeEffect(ui);
  const ListResult result = RunPickList(ui, bar.pullDown, CONTROL_DRAW_AND_RUN, dialog, index);
  ToggleExplodeEffect(ui);
  // Kept after Esc or a sideways move too, so the title opens on this item next time.
  entry.lastSelectedItem = bar.pullDown.currentItem;
  return result;
}

}  // namespace

MenuCommand RunMenuBar(TextUi& ui, MenuBar& bar, Dialog* dialog, int index) {
  ClosePullDown(bar);
  const int count = TitleCount(bar);
  if (count == 0) return NO_MENU_COMMAND;
  bar.currentTitle = std::clamp(bar.currentTitle, 1, count);
  while (true) {
    DrawTitles(ui, bar);
    const ListResult result = RunPullDown(ui, bar, dialog, index);
    // Item 3 of title 2 gives 203.
    if (result.chosen) return bar.currentTitle * MENU_COMMANDS_PER_TITLE + result.code;
    // Returned before the close below, which would take the pull-down off the screen.
    if (result.code == EVENT_MOUSE) return EVENT_MOUSE;
    ClosePullDown(bar);
    if (result.code == LIST_ESCAPED || result.code == LIST_NO_WINDOW) return NO_MENU_COMMAND;
    // LIST_MENU_HIT needs no step here: the list has already put the clicked title in
    // currentTitle.
    if (result.code == MENU_MOVE_RIGHT)
      bar.currentTitle = bar.currentTitle == count ? 1 : bar.currentTitle + 1;
    if (result.code == MENU_MOVE_LEFT)
      bar.currentTitle = bar.currentTitle == 1 ? count : bar.currentTitle - 1;
  }
}

int HitTestMenuBar(const TextUi& ui, const MenuBar& bar) {
  for (int title = 1; title <= TitleCount(bar); ++title) {
    const int first = TitleColumn(bar, title);
    const CellArea span = {first, bar.row, first + TitleLength(bar, title), bar.row};
    if (span.Contains(ui.mouse.mouseColumn, ui.mouse.mouseRow)) return title;
  }
  return 0;
}

}  // namespace kavalon
