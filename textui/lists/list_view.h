// The drawing of a pick list in its window.
#pragma once

#include "textui/lists/pick_list.h"

namespace kavalon {

// Counts the items, opens the window and draws everything. False when there is no window.
bool DrawPickList(TextUi& ui, PickList& list);

// The rest is for a list that has been drawn.
bool IsSeparator(const PickList& list, int item);
// After a move from that state: rewrites what it changed, with the bar on the current item.
void ShowListMove(PickList& list, const PickListState& before);
// How the current item shows while the list does not run.
void MarkListSelection(PickList& list);
// The window row of the scroll bar's thumb while the list runs.
int ThumbRow(const PickListState& state);

}  // namespace kavalon
