// A group of check boxes or of radio buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "textui/controls/control_table.h"
#include "textui/display/glyphs.h"

namespace kavalon {

struct CheckItem {
  std::string text;
  int row = 0;
  int column = 0;  // of the left bracket
  bool state = false;
};

struct CheckGroup {
  ControlKind kind = CONTROL_CHECKBOXES;  // or CONTROL_RADIOS
  std::vector<CheckItem> items;
  // With a caption, a box is drawn round the items.
  std::string caption;
  // On the status line while the group has the focus.
  std::string statusText;
  // Called with the item that gains the focus, and with the one on which Enter is pressed.
  std::function<void(int item)> checkGroupHook;
  // When false those arrows leave the group, as Tab and Shift-Tab do.
  bool arrowsUpDownInGroup = true;
  bool arrowsLeftRightInGroup = true;
  int currentItem = 0;

  // For radio buttons. Without a marked item the first counts as marked.
  int Selected() const;
  void Select(int item);
};

// True when Enter or Esc ended it; otherwise the hit record names the next control.
bool RunCheckGroup(Dialog& dialog, int index, ControlFlags flags);
void DrawCheckItem(WindowRecord& window, const CheckItem& item, CheckGlyphSet glyphSet, uint8_t attribute);

}  // namespace kavalon
