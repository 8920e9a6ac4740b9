/*
 * Draws a pick list in a window of its own. DrawPickList comes first: it opens the window and
 * works out the list's state from its items. After that the state is changed elsewhere, and
 * ShowListMove compares it with a copy from before the change to repaint no more than it must.
 * Item numbers count from 0 and are turned into window rows by way of state.top. When listHelpMode
 * is set, the links are highlighted in place of the current item.
 */
#include "textui/lists/list_view.h"

#include <algorithm>
#include <cstdlib>

#include "textui/help/help_links.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

// Two arrows, and at least two rows of track between them.
constexpr int FEWEST_ROWS_FOR_SCROLL_BAR = 4;
constexpr int FIRST_TRACK_ROW = 2;
constexpr uint8_t THUMB = 0xDB;
constexpr uint8_t TRACK = 0xB1;
constexpr uint8_t UP_ARROW = 0x18;
constexpr uint8_t DOWN_ARROW = 0x19;

// The blank item stands in past the end, as in an empty list, whose count is still 1. It is static
// because a reference to it is returned. The item must not be negative.
const MenuItem& ItemOf(const PickList& list, int item) {
  static const MenuItem blank;
  return item < list.state.count && item < static_cast<int>(list.items.size()) ? list.items[item] : blank;
}

int RowOf(const PickList& list, int item) { return item - list.state.top + 1; }

int TrackLength(const PickListState& state) { return state.visibleRows - 2; }

void WriteItem(PickList& list, int item, uint8_t attribute) {
  std::string text = ItemOf(list, item).text;
  // Padding covers the old text and carries the colour across the row; a longer text is cut.
  text.resize(list.window->innerWidth, ' ');
  WindowWriteAt(*list.window, 1, RowOf(list, item), text, attribute);
}

void DrawSeparator(PickList& list, int item) {
  const WindowRecord& window = *list.window;
  const FrameStyle style = list.colours.window.frameStyle;
  const bool doubleSides = style == FRAME_DOUBLE || style == FRAME_DOUBLE_SIDES;
  // The line starts on the window's left edge, so its end pieces join the frame: C7h and B6h for
  // double sides, C3h and B4h for single ones.
  const std::string line = (doubleSides ? '\xC7' : '\xC3') + std::string(window.innerWidth, '\xC4') +
                           (doubleSides ? '\xB6' : '\xB4');
  WriteScreenText(window.ui, window.left, window.top + RowOf(list, item), line, window.colours.frame);
}

void DrawItem(PickList& list, int item) {
  // Lets ShowListMove pass the old item even when it has scrolled out of sight.
  if (item < list.state.top || item >= list.state.top + list.state.visibleRows) return;
  if (IsSeparator(list, item)) return DrawSeparator(list, item);
  WriteItem(list, item, list.window->colours.text);
  const MenuItem& shown = ItemOf(list, item);
  if (const char hotKey = shown.HotKey()) {
    WindowWriteAt(*list.window, 1 + shown.hotKeyColumn, RowOf(list, item), {&hotKey, 1},
                  list.colours.hotKeyAttribute);
  }
}

void DrawPage(PickList& list) {
  FillWindow(*list.window);
  for (int row = 0; row < list.state.visibleRows; ++row) DrawItem(list, list.state.top + row);
}

void DrawScrollBar(PickList& list, int thumbRow) {
  const WindowRecord& window = *list.window;
  if (!window.hasScrollBar) return;
  const int lastRow = list.state.visibleRows;
  for (int row = 1; row <= lastRow; ++row) {
    // The arrows are tested first, so the end rows keep them whatever thumbRow is.
    const uint8_t piece = row == 1 ? UP_ARROW : row == lastRow ? DOWN_ARROW : row == thumbRow ? THUMB : TRACK;
    WriteCharRun(window.ui, window.Interior().right + 1, window.top + row, piece, 1, window.colours.title);
  }
}

// The help text shows its links instead of a bar.
void ShowCurrent(PickList& list, uint8_t attribute) {
  if (list.listHelpMode) {
    HighlightHelpLinks(*list.listHelpMode, list.state.top, *list.window);
  } else {
    WriteItem(list, list.state.current, attribute);
  }
}

TextWindow OpenListWindow(TextUi& ui, const PickList& list) {
  int width = std::max(list.width, 1);
  for (int item = 0; item < list.state.count; ++item)
    width = std::max<int>(width, ItemOf(list, item).text.size());
  const int rows = list.rows == FIT_ITEMS ? list.state.count : std::max(list.rows, 1);
  // The two extra rows and columns are for the frame.
  return OpenTextWindow(ui, {list.row, list.column, rows + 2, width + 2}, list.colours.window, list.title,
                        list.listSaveUnder);
}

}  // namespace

bool DrawPickList(TextUi& ui, PickList& list) {
  const HiddenMouse hidden(ui);
  CloseTextWindow(list.window);
  PickListState& state = list.state;
  // The first item with an empty text ends the list. The count is at least 1, which the divisions
  // by it and the clamps below depend on.
  const auto end = std::find_if(list.items.begin(), list.items.end(),
                                [](const MenuItem& item) { return item.text.empty(); });
  state = {.count = std::max<int>(end - list.items.begin(), 1)};
  list.window = OpenListWindow(ui, list);
  if (!list.window) return false;

  // Taken from the window that was opened, not from list.rows, and no more than there are items.
  state.visibleRows = std::clamp(list.window->innerHeight + 1, 1, state.count);
  // currentItem counts from 1 and may be out of range: with 5 items, 9 becomes item 4, and with 3
  // rows top is then 2. The corrected 5 is written back.
  state.current = std::clamp(list.currentItem - 1, 0, state.count - 1);
  state.top = std::max(state.current - state.visibleRows + 1, 0);
  list.currentItem = state.current + 1;
  // Must be set before DrawScrollBar, which draws nothing without it.
  list.window->hasScrollBar = list.scrollBar && state.visibleRows >= FEWEST_ROWS_FOR_SCROLL_BAR;
  DrawScrollBar(list, FIRST_TRACK_ROW + TrackLength(state) * state.current / state.count);
  DrawPage(list);
  // Comes after DrawPage, which paints the current item like the rest.
  MarkListSelection(list);
  WriteRow(ui, {}, list.statusRow, list.colours.statusRowAttribute);
  FlushKeyboard(ui);
  SetCursorShape(ui, false);
  return true;
}

bool IsSeparator(const PickList& list, int item) {
  // With listShowSeparatorText set no item is a separator, for drawing and for the keys alike.
  return !list.listShowSeparatorText && ItemOf(list, item).text.starts_with(MENU_SEPARATOR);
}

void ShowListMove(PickList& list, const PickListState& before) {
  TextUi& ui = list.window->ui;
  const HiddenMouse hidden(ui);
  const PickListState& state = list.state;
  const int scrolled = state.top - before.top;
  // A scroll by one row uncovers a single item, which is drawn alone; a longer one takes the whole
  // page.
  if (std::abs(scrolled) > 1) {
    DrawPage(list);
  } else if (scrolled != 0) {
    ScrollWindow(*list.window, scrolled > 0 ? ScrollDirection::UP : ScrollDirection::DOWN);
    DrawItem(list, scrolled > 0 ? state.top + state.visibleRows - 1 : state.top);
  }
  // Puts the old item back in its plain colours. This has to come before ShowCurrent, because both
  // may be the same item.
  DrawItem(list, before.current);
  ShowCurrent(list, list.window->colours.highlight);
  const std::string& status = ItemOf(list, state.current).statusText;
  // An item without a status text leaves the former one standing.
  if (!status.empty()) WriteRow(ui, status, list.statusRow, list.colours.statusRowAttribute);
  DrawScrollBar(list, ThumbRow(state));
}

void MarkListSelection(PickList& list) { ShowCurrent(list, list.window->ui.colours.listMarkAttribute); }

int ThumbRow(const PickListState& state) {
  const int length = TrackLength(state);
  // The minimum keeps the thumb off the lower arrow. With 11 rows the track has 9, and the last of
  // 30 items would give 2 + 9 = 11, the arrow's row, but gets 10. Item 14 gives 9 * 15 / 30 = 4,
  // so row 6.
  return FIRST_TRACK_ROW + std::min(length * (state.current + 1) / state.count, length - 1);
}

}  // namespace kavalon
