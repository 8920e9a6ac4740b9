// Where the keys take a pick list. These change its state and draw nothing.
#pragma once

#include "textui/lists/pick_list.h"

namespace kavalon {

// Makes the item current, scrolling no further than needed.
void MoveToItem(PickListState& state, int item);
// For an arrow, a page key, Home or End; any other key changes nothing.
void MoveByKey(PickList& list, int key);
// False when no item has that letter, in upper case, as its hot key.
bool MoveByHotKey(PickList& list, int key);

}  // namespace kavalon
