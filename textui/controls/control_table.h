// A dialog's controls, and the wait for a key or a click on one of them. One control runs at a time; a
// click on another ends it, and the hit record says where the focus goes.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "textui/windows/window.h"

namespace kavalon {

struct ButtonGroup;
struct CheckGroup;
struct InputField;
struct MenuBar;
struct PickList;

constexpr int LIST_MENU_HIT = 1111;
constexpr int LIST_NO_WINDOW = 9999;
constexpr int EVENT_KEY = 20000;
constexpr int EVENT_MOUSE = 20001;
constexpr int LIST_TAB = 20003;
constexpr int EVENT_IN_LIST = 20004;
constexpr int EVENT_DRAWN = 20006;
constexpr int LIST_DELETE = 20008;
constexpr int LIST_INSERT = 20009;

enum ControlFlags { CONTROL_DRAW = 0x1000, CONTROL_RUN = 0x2000, CONTROL_DRAW_AND_RUN = 0x3000 };

enum ControlKind {
  CONTROL_NONE,
  CONTROL_CHECKBOXES,
  CONTROL_RADIOS,
  CONTROL_HOTAREAS,
  CONTROL_MENUBAR,
  CONTROL_INPUTLINE,
  CONTROL_PICKLIST,
  CONTROL_BUTTONS,
};

// Relative to the window.
using HotAreas = std::vector<CellArea>;

// Points to a control, which outlives the table.
struct DialogControl {
  std::variant<CheckGroup*, HotAreas*, MenuBar*, InputField*, PickList*, ButtonGroup*> data;

  template <typename Control>
  DialogControl(Control* control) : data(control) {}
  ControlKind Kind() const;
  // None for a control of another type.
  template <typename Control>
  Control* As() const {
    Control* const* control = std::get_if<Control*>(&data);
    return control ? *control : nullptr;
  }
};

constexpr int NO_ITEM = -1;

struct ControlHit {
  // Of the mouse, in the dialog's window or in the list's own.
  int row = -1;
  int column = -1;
  ControlKind kind = CONTROL_NONE;
  // The control that has the focus next. Tab and Shift-Tab may leave it one beyond the table's ends.
  int index = 0;
  // A check item, hot area or button; EVENT_IN_LIST; or NO_ITEM.
  int item = NO_ITEM;
  // The click took the focus from another control, and the one that it hit has yet to act on it.
  bool handedOver = false;
};

// The controls are in the order of the Tab key: Dialog dialog{*window, {&name, &options, &buttons}}.
struct Dialog {
  WindowRecord& window;
  std::vector<DialogControl> controls;
  // The topic of RunDialog's Help button; when empty, the current help context.
  std::string helpContext;
  ControlHit hit;
};

// EVENT_KEY: GetKey has the answer. EVENT_MOUSE: the dialog's hit record has.
int WaitForControlEvent(Dialog& dialog, int focus);
// Whether a click has just brought the focus to this control. True once for each such click.
bool TakeHandedClick(Dialog& dialog, int index);
// For Tab and Shift-Tab: the focus goes to the next or the previous control.
void LeaveByKey(Dialog& dialog, int index, int key);
// The control under the mouse as last read, the focused one first. Fills the hit record when there is one.
bool HitTestDialog(Dialog& dialog, int focus);
// The position is the mouse's in the window. The hit's index is left alone.
bool HitTestControl(TextUi& ui, const DialogControl& control, CellPosition position, ControlHit& hit);
// The mouse relative to the window, when it is on an interior row, the frame's sides included.
std::optional<CellPosition> PointInWindow(const WindowRecord& window);
// On the screen, frame included.
CellArea WindowToHotArea(const WindowRecord& window);

}  // namespace kavalon
