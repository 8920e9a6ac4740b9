/*
 * Draws a dialog's controls, then runs them one at a time until one of them or the handler settles
 * the matter. RunControl turns each control's own way of ending into a DialogEvent, or into none,
 * which cancels without asking the handler. RunUntilVerdict passes the event to the handler, falls
 * back on DoTheUsual, and takes the next focus from the event. The hit record carries the focus
 * from one control to the next.
 */
#include "textui/controls/dialog_loop.h"

#include <optional>

#include "textui/help/help.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

// None: the dialog is cancelled.
using Outcome = std::optional<DialogEvent>;

Outcome Event(DialogAction action, int index, int item = NO_ITEM) { return DialogEvent{action, index, item}; }

Outcome AfterFieldOrGroup(Dialog& dialog, int index) {
  const int key = dialog.window.ui.keyboard.lastKey;
  if (key == KEY_ESC) return std::nullopt;
  // An input line ends on Up and Down without naming a next control, so that is done here. A check
  // group that an arrow leaves has already changed the index.
  if (dialog.hit.index == index && (key == KEY_UP || key == KEY_DOWN)) {
    LeaveByKey(dialog, index, key == KEY_UP ? KEY_SHIFT_TAB : KEY_TAB);
  }
  return Event(key == KEY_ENTER ? DialogAction::ENTER : DialogAction::LEAVE, index);
}

Outcome RunButtons(Dialog& dialog, int index) {
  const int result = RunButtonBar(dialog, index, CONTROL_RUN);
  // Tested before the item, which by now may belong to the control that was clicked; NO_ITEM there
  // would otherwise pass for Esc and cancel the dialog.
  if (result == EVENT_MOUSE) return Event(DialogAction::LEAVE, index);
  if (dialog.hit.item == NO_ITEM) return std::nullopt;
  return Event(DialogAction::BUTTON, index, dialog.hit.item);
}

Outcome RunList(Dialog& dialog, int index, PickList& list) {
  const ListResult result = RunPickList(dialog.window.ui, list, CONTROL_RUN, &dialog, index);
  // The list counts its items from 1, the event from 0, so a current item of 0 becomes NO_ITEM.
  const int item = list.currentItem - 1;
  if (result.chosen) return Event(DialogAction::CHOOSE, index, item);
  switch (result.code) {
    case LIST_INSERT: return Event(DialogAction::INSERT, index, item);
    case LIST_DELETE: return Event(DialogAction::DELETE, index, item);
    case LIST_TAB:
    case EVENT_MOUSE: return Event(DialogAction::LEAVE, index, item);
    default: return std::nullopt;
  }
}

Outcome RunControl(Dialog& dialog, int index) {
  const DialogControl& control = dialog.controls[index];
  // Set before the run so that a control which ends without moving the focus, as on Enter, keeps
  // it.
  dialog.hit.index = index;
  switch (control.Kind()) {
    case CONTROL_BUTTONS: return RunButtons(dialog, index);
    case CONTROL_PICKLIST: return RunList(dialog, index, *control.As<PickList>());
    case CONTROL_INPUTLINE:
      EditInputLine(dialog, index, CONTROL_RUN);
      return AfterFieldOrGroup(dialog, index);
    case CONTROL_CHECKBOXES:
    case CONTROL_RADIOS: RunCheckGroup(dialog, index, CONTROL_RUN); return AfterFieldOrGroup(dialog, index);
    // Hot areas and menu bars have no run here, so giving them the focus cancels the dialog.
    default: return std::nullopt;
  }
}

DialogVerdict PressStandardButton(Dialog& dialog, std::string_view text) {
  TextUi& ui = dialog.window.ui;
  if (IsButton(text, OK_BUTTON)) return DialogVerdict::ACCEPT;
  if (IsButton(text, CANCEL_BUTTON)) return DialogVerdict::CANCEL;
  if (IsButton(text, HELP_BUTTON))
    dialog.helpContext.empty() ? ShowHelp(ui) : ShowHelp(ui, dialog.helpContext);
  return DialogVerdict::STAY;
}

DialogVerdict DoTheUsual(Dialog& dialog, const DialogEvent& event) {
  switch (event.action) {
    case DialogAction::BUTTON:
      // Relies on the event's control being a button group and its item one of the buttons; a
      // handler that changes them and returns AS_USUAL must keep that true.
      return PressStandardButton(dialog,
                                 dialog.controls[event.control].As<ButtonGroup>()->entries[event.item].text);
    case DialogAction::ENTER:
    case DialogAction::CHOOSE: return DialogVerdict::ACCEPT;
    default: return DialogVerdict::STAY;
  }
}

DialogVerdict RunUntilVerdict(Dialog& dialog, const DialogHandler& handler) {
  const int count = dialog.controls.size();
  // The remainder keeps the sign, hence the second step: with 3 controls, -1 becomes 2 and 3
  // becomes 0. The count must not be 0.
  const auto wrapped = [&](int index) { return (index % count + count) % count; };
  DialogVerdict verdict = DialogVerdict::STAY;
  for (int focus = wrapped(dialog.hit.index); verdict == DialogVerdict::STAY;) {
    Outcome event = RunControl(dialog, focus);
    if (!event) return DialogVerdict::CANCEL;
    // Filled in before the handler is called, so that the handler can see where the focus would go
    // and change it.
    event->nextFocus = wrapped(dialog.hit.index);
    verdict = handler ? handler(*event) : DialogVerdict::AS_USUAL;
    if (verdict == DialogVerdict::AS_USUAL) verdict = DoTheUsual(dialog, *event);
    focus = wrapped(event->nextFocus);
    // A click on a control that the handler does not let run is not for the one that runs instead.
    if (focus != dialog.hit.index) dialog.hit.handedOver = false;
  }
  return verdict;
}

}  // namespace

bool DrawControl(Dialog& dialog, int index) {
  const DialogControl& control = dialog.controls.at(index);
  if (auto* list = control.As<PickList>()) {
    // A list without a window makes RunDialog return false before any control has run.
    return RunPickList(dialog.window.ui, *list, CONTROL_DRAW, &dialog, index).code != LIST_NO_WINDOW;
  }
  if (control.As<CheckGroup>()) RunCheckGroup(dialog, index, CONTROL_DRAW);
  if (control.As<InputField>()) EditInputLine(dialog, index, CONTROL_DRAW);
  if (control.As<ButtonGroup>()) RunButtonBar(dialog, index, CONTROL_DRAW);
  return true;
}

bool RunDialog(Dialog& dialog, const DialogHandler& handler) {
  const int count = dialog.controls.size();
  for (int index = 0; index < count; ++index) {
    if (!DrawControl(dialog, index)) return false;
  }
  int& leavingKey = dialog.window.ui.keyboard.controlLeavingKey;
  // Cleared on both sides of the run, so that a Tab from one dialog does not act on the first
  // control of another.
  leavingKey = NO_KEY;
  const bool accepted = count > 0 && RunUntilVerdict(dialog, handler) == DialogVerdict::ACCEPT;
  leavingKey = NO_KEY;
  return accepted;
}

}  // namespace kavalon
