// The loop that every dialog shares: the focus goes round the controls until Ok, Cancel or Esc.
#pragma once

#include <functional>

#include "textui/controls/button_bar.h"
#include "textui/controls/check_group.h"
#include "textui/controls/control_table.h"
#include "textui/controls/input_line.h"
#include "textui/lists/pick_list.h"

namespace kavalon {

// How a control ended, and what usually follows. Esc is not among them: it always cancels.
enum class DialogAction {
  BUTTON,  // Ok accepts, Cancel cancels, Help shows help and stays; any other stays
  ENTER,   // in a field or a check group: accepts
  CHOOSE,  // Enter, Space (see lastKey) or a click on a list's item: accepts
  INSERT,  // Ins in a list that allows it: stays
  DELETE,  // Del in a list that allows it: stays
  LEAVE,   // the focus moves on: stays
};

struct DialogEvent {
  DialogAction action = DialogAction::LEAVE;
  int control = 0;
  // The button, or the list's item, counted from 0.
  int item = NO_ITEM;
  // The control that runs next if the dialog stays. The handler may change it.
  int nextFocus = 0;

  bool Pressed(int button) const { return action == DialogAction::BUTTON && item == button; }
};

enum class DialogVerdict { AS_USUAL, STAY, ACCEPT, CANCEL };

using DialogHandler = std::function<DialogVerdict(DialogEvent&)>;

// For a control whose contents the program has changed. False when a list has no window.
bool DrawControl(Dialog& dialog, int index);

// For check groups, fields, lists and buttons. Draws them and runs them, beginning with the hit record's
// index. The handler hears of every event before the usual thing is done. True when the dialog was accepted.
bool RunDialog(Dialog& dialog, const DialogHandler& handler = {});

}  // namespace kavalon
