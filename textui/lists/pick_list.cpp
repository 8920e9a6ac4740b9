/*
 * Runs a drawn list, turning keys and mouse events into moves, a choice or a reason to leave.
 * RunPickList draws when asked or when there is no window, and a ListRun then loops over events
 * until a handler returns a result. A move copies list_.state, changes it and hands the copy to
 * ShowMove, which shows the difference and updates currentItem. The mouse follows the states in
 * press_, so that pressing moves the bar and letting go chooses.
 */
#include "textui/lists/pick_list.h"

#include <optional>
#include <utility>

#include "textui/help/help_links.h"
#include "textui/lists/list_moves.h"
#include "textui/lists/list_view.h"
#include "textui/lists/menu_bar.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

// A key after this long a pause is held back for a moment; the keyboard's repeats are not.
constexpr int THROTTLE_PAUSE_TICKS = 5;
constexpr int THROTTLE_WAIT_TICKS = 2;
// A button held on the scroll bar repeats, in milliseconds.
constexpr int FIRST_REPEAT_DELAY = 350;
constexpr int REPEAT_DELAY = 50;

// The time is stored before the wait, so the wait counts towards the next gap: after a wait of 2
// ticks, a key that comes less than 3 ticks later is not held back.
void ThrottleListScroll(TextUi& ui) {
  const int64_t now = ui.clock.Milliseconds();
  const int64_t previous = std::exchange(ui.keyboard.lastListScroll, now);
  if (now - previous >= THROTTLE_PAUSE_TICKS * MILLISECONDS_PER_TICK) WaitTicks(ui, THROTTLE_WAIT_TICKS);
}

class ListRun {
 public:
  ListRun(PickList& list, Dialog* dialog, int index)
      : list_(list), dialog_(dialog), index_(index), ui_(list.window->ui) {}

  ListResult Run() {
    ShowMove(list_.state, true);
    if (dialog_ && TakeHandedClick(*dialog_, index_)) {
      // The click that moved the focus here places the bar, but its release must not choose the
      // item.
      press_ = Press::BROUGHT_FOCUS;
      OnMouse();
    }
    Outcome result;
    while (!result) result = WaitForMouse(ui_) ? OnMouse() : OnKey(UpperCaseKey(GetKey(ui_)));
    MarkListSelection(list_);
    return *result;
  }

 private:
  // None while the run goes on.
  using Outcome = std::optional<ListResult>;
  // What the mouse button that is down has done so far.
  enum class Press { NOTHING, BROUGHT_FOCUS, INSIDE, ON_ITEM };

  // The state counts items from 0 and currentItem from 1. At the start the hook is called even
  // though nothing has moved.
  void ShowMove(PickListState before, bool isStart = false) {
    ShowListMove(list_, before);
    list_.currentItem = list_.state.current + 1;
    if (list_.changeHook && (isStart || before.current != list_.state.current)) list_.changeHook(list_);
  }

  void Move(int key) {
    if (key == KEY_UP || key == KEY_DOWN || key == KEY_PGUP || key == KEY_PGDN) ThrottleListScroll(ui_);
    const PickListState before = list_.state;
    MoveByKey(list_, key);
    ShowMove(before);
  }

  Outcome Choose() {
    if (dialog_) dialog_->hit = {.kind = CONTROL_PICKLIST, .index = index_};
    return ListResult{list_.currentItem, true};
  }

  // Enter, Space and Esc are taken first, so they never act as hot keys. A key that is no hot key
  // goes on to Move.
  Outcome OnKey(int key) {
    if (key == KEY_ENTER || key == KEY_SPACE) return Choose();
    if (key == KEY_ESC) return ListResult{LIST_ESCAPED};
    if (list_.menuBar && key == KEY_LEFT) return ListResult{MENU_MOVE_LEFT};
    if (list_.menuBar && key == KEY_RIGHT) return ListResult{MENU_MOVE_RIGHT};
    if (!list_.menuBar && (key == KEY_TAB || key == KEY_SHIFT_TAB || key == KEY_INS || key == KEY_DEL))
      return Leave(key);
    const PickListState before = list_.state;
    if (!MoveByHotKey(list_, key)) {
      Move(key);
      return std::nullopt;
    }
    ShowMove(before);
    return list_.returnOnMove ? Choose() : std::nullopt;
  }

  // Ins and Del without their permission end the run with LIST_TAB, as Tab does, but only Tab and
  // Shift+Tab go through LeaveByKey.
  Outcome Leave(int key) {
    if (key == KEY_DEL && list_.listAllowDelete) return ListResult{LIST_DELETE};
    if (key == KEY_INS && list_.listAllowInsert) return ListResult{LIST_INSERT};
    ui_.keyboard.controlLeavingKey = key;
    if (dialog_ && (key == KEY_TAB || key == KEY_SHIFT_TAB)) LeaveByKey(*dialog_, index_, key);
    return ListResult{LIST_TAB};
  }

  Outcome OnMouse() {
    if (ui_.mouse.mouseButtons == 0) {
      // Only a press that reached an item chooses. ON_ITEM outlasts sliding off it, so a release
      // outside the list can still choose the current item.
      if (std::exchange(press_, Press::NOTHING) != Press::ON_ITEM) return std::nullopt;
      ui_.keyboard.lastKey = NO_KEY;
      return Choose();
    }
    const std::optional<CellPosition> position = PointInWindow(*list_.window);
    if (!position) return PressOutside();
    if (press_ == Press::NOTHING) press_ = Press::INSIDE;
    if (!IsOnScrollBar(*position)) {
      if (PointAt(*position) && press_ != Press::BROUGHT_FOCUS) press_ = Press::ON_ITEM;
    } else if (press_ != Press::ON_ITEM) {
      HoldScrollBar();
    }
    return std::nullopt;
  }

  Outcome PressOutside() {
    if (MenuBar* bar = list_.menuBar) {
      const int title = HitTestMenuBar(ui_, *bar);
      // The title that is already open gives no result, or holding the button on it would close
      // and reopen the list.
      if (title != 0 && std::exchange(bar->currentTitle, title) != title) return ListResult{LIST_MENU_HIT};
    }
    if (press_ == Press::NOTHING && dialog_ && HitTestDialog(*dialog_, index_) &&
        dialog_->hit.index != index_) {
      return ListResult{EVENT_MOUSE};
    }
    return std::nullopt;
  }

  // Whether there is an item, or in the help text a link, at that place.
  bool PointAt(CellPosition position) {
    const PickListState before = list_.state;
    // Rows count from 1 and items from 0: with top 10, row 3 is item 12.
    const int item = before.top + position.row - 1;
    if (position.row > before.visibleRows || item >= before.count || IsSeparator(list_, item)) return false;
    if (list_.listHelpMode && !FindHelpLinkAt(*list_.listHelpMode, item, position.column)) return false;
    MoveToItem(list_.state, item);
    ShowMove(before);
    return true;
  }

  bool IsOnScrollBar(CellPosition position) const {
    return list_.window->hasScrollBar && position.column > list_.window->innerWidth;
  }

  // Moves at once, then after 350 ms, then at 50 ms intervals. The position is read afresh each
  // round, so sliding off the bar pauses the moves.
  void HoldScrollBar() {
    int delay = FIRST_REPEAT_DELAY;
    do {
      const std::optional<CellPosition> position = PointInWindow(*list_.window);
      if (position && IsOnScrollBar(*position)) Move(ScrollBarKey(position->row));
    } while (!WaitMouseRelease(ui_, std::exchange(delay, REPEAT_DELAY)));
    press_ = Press::NOTHING;
  }

  // With 10 visible rows and the thumb on 5, row 1 is Up, 2 to 4 page up, 6 to 9 page down, 10 is
  // Down and 5 gives NO_KEY. A thumb on row 2 or 9 leaves no row to page on beyond it, so a click
  // on the thumb itself pages that way.
  int ScrollBarKey(int row) const {
    const int lastRow = list_.state.visibleRows;
    const int thumb = ThumbRow(list_.state);
    if (row == 1) return KEY_UP;
    if (row >= lastRow) return KEY_DOWN;
    if (row != thumb) return row > thumb ? KEY_PGDN : KEY_PGUP;
    return row == lastRow - 1 ? KEY_PGDN : row == 2 ? KEY_PGUP : NO_KEY;
  }

  PickList& list_;
  Dialog* dialog_;
  int index_;
  TextUi& ui_;
  Press press_ = Press::NOTHING;
};

}  // namespace

ListResult RunPickList(TextUi& ui, PickList& list, ControlFlags flags, Dialog* dialog, int index) {
  // ListRun takes its TextUi from list.window, so no run may start without one.
  if (((flags & CONTROL_DRAW) || !list.window) && !DrawPickList(ui, list)) return {LIST_NO_WINDOW};
  if (!(flags & CONTROL_RUN)) return {LIST_DRAWN};
  return ListRun(list, dialog, index).Run();
}

}  // namespace kavalon
