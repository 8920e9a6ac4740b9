/*
 * Finds which control of a dialog the mouse is on and records it in the dialog's hit record, which
 * the running control and the dialog loop both read to learn where the focus goes.
 * WaitForControlEvent polls the mouse and calls HitTestDialog, which tries the controls through
 * HitTestControl and the HitTest visitor. A click on another control is flagged as handed over;
 * that control collects it with TakeHandedClick when its own run begins.
 */
#include "textui/controls/control_table.h"

#include <algorithm>
#include <utility>

#include "textui/controls/button_bar.h"
#include "textui/controls/check_group.h"
#include "textui/controls/input_line.h"
#include "textui/lists/menu_bar.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

// Brackets, mark and a blank.
constexpr int CHECK_ITEM_PREFIX = 4;
// Stands for a mouse outside the dialog's window. The test still goes on from there, because a
// pick list is tested against its own window instead.
constexpr CellPosition OUTSIDE = {-1, -1};

// One type serves both check boxes and radio buttons, so the kind has to come from the object.
ControlKind KindOf(const CheckGroup& group) { return group.kind; }
ControlKind KindOf(const HotAreas&) { return CONTROL_HOTAREAS; }
ControlKind KindOf(const MenuBar&) { return CONTROL_MENUBAR; }
ControlKind KindOf(const InputField&) { return CONTROL_INPUTLINE; }
ControlKind KindOf(const PickList&) { return CONTROL_PICKLIST; }
ControlKind KindOf(const ButtonGroup&) { return CONTROL_BUTTONS; }

// Tests the hit record's position against each kind of control, and fills in the item.
struct HitTest {
  TextUi& ui;
  ControlHit& hit;

  bool OnSpan(int row, int firstColumn, size_t furtherColumns) const {
    return CellArea{firstColumn, row, firstColumn + static_cast<int>(furtherColumns), row}.Contains(
        hit.column, hit.row);
  }

  template <typename Item, typename Test>
  bool AnyOf(const std::vector<Item>& items, Test isHit) const {
    // The first match wins where items overlap, and the item is its index from 0.
    const auto found = std::find_if(items.begin(), items.end(), isHit);
    if (found != items.end()) hit.item = found - items.begin();
    return found != items.end();
  }

  bool operator()(const CheckGroup* group) const {
    return AnyOf(group->items, [&](const CheckItem& item) {
      // The last column is part of the span: at column 10 a text of 3 letters is hit from 10 to
      // 16, brackets included.
      return OnSpan(item.row, item.column, item.text.size() + CHECK_ITEM_PREFIX - 1);
    });
  }

  bool operator()(const HotAreas* areas) const {
    return AnyOf(*areas, [&](const CellArea& area) { return area.Contains(hit.column, hit.row); });
  }

  bool operator()(const ButtonGroup* group) const {
    return AnyOf(group->entries, [&](const ButtonEntry& button) {
      return OnSpan(group->row + button.row, group->column + button.column, button.text.size());
    });
  }

  bool operator()(const InputField* field) const {
    // Reaches one column past the field's last character, so a click can put the caret behind a
    // full text.
    return OnSpan(field->row, field->TextColumn(), field->length);
  }

  bool operator()(MenuBar* bar) const {
    const int title = HitTestMenuBar(ui, *bar);
    // A hit also changes the bar itself, even when another control has the focus.
    if (title != 0) bar->currentTitle = title;
    return title != 0;
  }

  bool operator()(const PickList* list) const {
    const auto position = list->window ? PointInWindow(*list->window) : std::nullopt;
    if (!position) return false;
    hit.row = position->row;
    hit.column = position->column;
    hit.item = EVENT_IN_LIST;
    return true;
  }
};

}  // namespace

ControlKind DialogControl::Kind() const {
  return std::visit([](const auto* control) { return KindOf(*control); }, data);
}

int WaitForControlEvent(Dialog& dialog, int focus) {
  TextUi& ui = dialog.window.ui;
  if (TakeHandedClick(dialog, focus)) return EVENT_MOUSE;
  while (WaitForMouse(ui)) {
    // Taking the flag keeps one click from being reported twice. A button still held counts as
    // well, so a drag goes on producing events.
    const bool clicked = std::exchange(ui.mouse.mouseClicked, false);
    if ((clicked || ui.mouse.mouseButtons != 0) && HitTestDialog(dialog, focus)) return EVENT_MOUSE;
  }
  return EVENT_KEY;
}

bool TakeHandedClick(Dialog& dialog, int index) {
  // The flag is cleared even when the index differs, so a click meant for one control cannot reach
  // a later one.
  return std::exchange(dialog.hit.handedOver, false) && dialog.hit.index == index;
}

void LeaveByKey(Dialog& dialog, int index, int key) {
  // The result may be -1 or one past the last control; the dialog loop wraps it round.
  dialog.hit.index = key == KEY_SHIFT_TAB ? index - 1 : index + 1;
  dialog.window.ui.keyboard.controlLeavingKey = key;
}

bool HitTestDialog(Dialog& dialog, int focus) {
  TextUi& ui = dialog.window.ui;
  const CellPosition position = PointInWindow(dialog.window).value_or(OUTSIDE);
  const auto isHit = [&](int index) {
    // Filled apart from the dialog's record, so a miss leaves that as it was. With the focus on 2,
    // a click on control 0 gives index 0, handed over.
    ControlHit hit = {.index = index, .handedOver = index != focus};
    if (!HitTestControl(ui, dialog.controls[index], position, hit)) return false;
    dialog.hit = hit;
    ui.keyboard.lastKey = NO_KEY;
    return true;
  };
  const int count = dialog.controls.size();
  if (focus >= 0 && focus < count && isHit(focus)) return true;
  for (int index = 0; index < count; ++index) {
    if (index != focus && isHit(index)) return true;
  }
  return false;
}

bool HitTestControl(TextUi& ui, const DialogControl& control, CellPosition position, ControlHit& hit) {
  hit.row = position.row;
  hit.column = position.column;
  hit.kind = control.Kind();
  hit.item = NO_ITEM;
  return std::visit(HitTest{ui, hit}, control.data);
}

std::optional<CellPosition> PointInWindow(const WindowRecord& window) {
  const MouseState& mouse = window.ui.mouse;
  CellArea area = window.Interior();
  --area.left;
  ++area.right;
  if (!area.Contains(mouse.mouseColumn, mouse.mouseRow)) return std::nullopt;
  // The frame's corner is the origin: in a window at column 10, row 5, a mouse at column 14, row 8
  // gives column 4, row 3.
  return CellPosition{mouse.mouseColumn - window.left, mouse.mouseRow - window.top};
}

CellArea WindowToHotArea(const WindowRecord& window) {
  return {window.left, window.top, window.Interior().right + 1, window.Interior().bottom + 1};
}

}  // namespace kavalon
