// The menu bar and its pull-downs.
#pragma once

#include <string>
#include <vector>

#include "textui/lists/pick_list.h"

namespace kavalon {

// The title's number times 100 plus the item's, both from 1 and with separators counted.
using MenuCommand = int;
constexpr MenuCommand NO_MENU_COMMAND = 0;
constexpr int MENU_COMMANDS_PER_TITLE = 100;

struct MenuBarEntry {
  std::string title;
  std::vector<MenuItem> items;
  int lastSelectedItem = 1;
};

// It takes its colours from the scheme.
struct MenuBar {
  int row = 0;
  int firstColumn = 0;
  int gap = 0;
  std::vector<MenuBarEntry> entries;
  int currentTitle = 1;
  bool clearRow = true;
  // Whether an item's hot key chooses it.
  bool returnOnMove = true;
  PickList pullDown;
};

// The command, or EVENT_MOUSE for a click on another control of the dialog: both leave the pull-down
// open until ClosePullDown or the next run. NO_MENU_COMMAND for Esc, and when no pull-down can be opened.
MenuCommand RunMenuBar(TextUi& ui, MenuBar& bar, Dialog* dialog = nullptr, int index = 0);
inline void ClosePullDown(MenuBar& bar) { CloseTextWindow(bar.pullDown.window); }
// The number of the title under the mouse, or 0.
int HitTestMenuBar(const TextUi& ui, const MenuBar& bar);

}  // namespace kavalon
