/*
 * Works out which item of a list is current, and which is at the top, after a key. MoveByKey sends
 * arrows in a help text to the links and the other keys to the step and page functions, while
 * MoveByHotKey searches by letter. They rely on the state that DrawPickList has set up, with
 * visibleRows between 1 and count.
 */
#include "textui/lists/list_moves.h"

#include <algorithm>

#include "base/text.h"
#include "textui/help/help_links.h"
#include "textui/input/keyboard.h"
#include "textui/lists/list_view.h"

namespace kavalon {
namespace {

int LastPageTop(const PickListState& state) { return state.count - state.visibleRows; }

// To the nearest item in that direction that is not a separator, when there is one.
void Step(PickList& list, int direction) {
  PickListState& state = list.state;
  int item = state.current;
  // One round at most, so a list of nothing but separators ends the search.
  for (int tried = 0; tried < state.count; ++tried) {
    item += direction;
    // A list sized to its items wraps round: Up from item 0 of 5 gives (-1 + 5) % 5 = 4.
    if (list.rows == FIT_ITEMS) item = (item + state.count) % state.count;
    if (item < 0 || item >= state.count) return;
    if (!IsSeparator(list, item)) return MoveToItem(state, item);
  }
}

void PageDown(PickListState& state) {
  const bool wasOnLastPage = state.top == LastPageTop(state);
  if (state.current < LastPageTop(state)) state.current += state.visibleRows;
  if (state.current < LastPageTop(state)) {
    state.top = state.current;
    return;
  }
  state.top = LastPageTop(state);
  const int last = state.count - 1;
  // With 20 items and 5 in sight, a press at item 12 gives 17, which lies on the last page, so its
  // first item, 15, becomes current. The next press goes to 19.
  state.current = wasOnLastPage || state.current == state.top || state.current == last ? last : state.top;
}

void PageUp(PickListState& state) {
  state.current = std::max(state.current - state.visibleRows, 0);
  state.top = state.current;
}

void MoveToLink(PickList& list, std::optional<int> link) {
  if (!link) return;
  PickListState& state = list.state;
  list.listHelpMode->current = *link;
  const int line = list.listHelpMode->links[*link].line;
  // A link in sight needs no scrolling. Otherwise its line goes to the top, or as near to it as
  // the last page allows.
  if (line >= state.top && line < state.top + state.visibleRows) return;
  state.current = line;
  state.top = std::min(line, LastPageTop(state));
}

// Up and Down go to the neighbouring link when that is in sight, and otherwise scroll the text.
void MoveInHelpText(PickList& list, int key) {
  PickListState& state = list.state;
  const HelpLinks& links = *list.listHelpMode;
  const bool backwards = key == KEY_UP || key == KEY_LEFT;
  const std::optional<int> link = links.Neighbour(backwards ? -1 : 1);
  const int bottom = state.top + state.visibleRows - 1;
  // Without a link, -1 lies above whatever top is, so it does not count as in sight.
  const int line = link ? links.links[*link].line : -1;
  const bool inSight = line >= state.top && line <= bottom + (backwards ? 1 : 0);
  if (key == KEY_LEFT || key == KEY_RIGHT || inSight) return MoveToLink(list, link);
  // From the edge, one step scrolls one line: with top 4 and 11 rows, Down starts at 14, goes to
  // 15 and makes top 5.
  state.current = backwards ? state.top : bottom;
  Step(list, backwards ? -1 : 1);
}

}  // namespace

void MoveToItem(PickListState& state, int item) {
  state.current = item;
  // Item 7 with 5 rows and top 0 gives the range 3 to 7, so top becomes 3; a top within the range
  // stays.
  state.top = std::clamp(state.top, item - state.visibleRows + 1, item);
}

void MoveByKey(PickList& list, int key) {
  const bool isArrow = key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT;
  if (list.listHelpMode && isArrow) return MoveInHelpText(list, key);
  PickListState& state = list.state;
  switch (key) {
    case KEY_UP: Step(list, -1); break;
    case KEY_DOWN: Step(list, 1); break;
    case KEY_PGUP: PageUp(state); break;
    case KEY_PGDN: PageDown(state); break;
    case KEY_HOME: MoveToItem(state, 0); break;
    case KEY_END: MoveToItem(state, state.count - 1); break;
    default: break;
  }
  // A page key, Home or End may land on a separator. The search then goes on downwards, or upwards
  // from the last item.
  if (IsSeparator(list, state.current)) Step(list, state.current == state.count - 1 ? -1 : 1);
}

bool MoveByHotKey(PickList& list, int key) {
  PickListState& state = list.state;
  // The first item speaks for the whole list: when it has no hot key, no letter is tried.
  if (key < 'A' || key > 'Z' || list.items.empty() || list.items[0].hotKeyColumn == NO_HOT_KEY) return false;
  const int count = std::min<int>(state.count, list.items.size());
  // Starts after the current item and ends with it, so the same letter pressed again finds the
  // next item that has it.
  for (int distance = 1; distance <= count; ++distance) {
    const int item = (state.current + distance) % count;
    if (ToUpper(list.items[item].HotKey()) != key) continue;
    MoveToItem(state, item);
    return true;
  }
  return false;
}

}  // namespace kavalon
