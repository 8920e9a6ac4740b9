// Every vertical list: pull-down menus, the lists of dialogs, the text viewers and the help text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "textui/controls/control_table.h"
#include "textui/display/colour_scheme.h"
#include "textui/display/video.h"

namespace kavalon {

struct HelpLinks;

constexpr int NO_HOT_KEY = -1;
// For a list's rows or width: as many as its items need.
constexpr int FIT_ITEMS = -1;
constexpr const char* MENU_SEPARATOR = "\\";

constexpr int LIST_ESCAPED = 0;
constexpr int LIST_DRAWN = -1;
constexpr int MENU_MOVE_LEFT = -203;
constexpr int MENU_MOVE_RIGHT = -205;

struct MenuItem {
  // One that begins with a backslash is a separator, unless listShowSeparatorText is set.
  std::string text;
  std::string statusText;
  int hotKeyColumn = NO_HOT_KEY;

  // NUL when it has none.
  char HotKey() const {
    return hotKeyColumn >= 0 && hotKeyColumn < static_cast<int>(text.size()) ? text[hotKeyColumn] : '\0';
  }
};

// Where a list stands between its runs. Items count from 0.
struct PickListState {
  int current = 0;
  int top = 0;
  int count = 0;
  int visibleRows = 0;
};

// It owns its window, so it is declared after the window that it lies in.
struct PickList {
  // Of its frame's corner, on the screen.
  int row = 0;
  int column = 0;
  // With FIT_ITEMS the list also wraps from one end to the other.
  int rows = FIT_ITEMS;
  // A longer item widens it.
  int width = FIT_ITEMS;
  // Never shown with fewer than four visible items.
  bool scrollBar = false;
  // They end at the first empty text. An empty list shows one blank item.
  std::vector<MenuItem> items;
  std::string title;
  ListColours colours;
  int statusRow = STATUS_ROW;
  // From 1. Drawing the list brings it within the items, and a run keeps it up to date.
  int currentItem = 1;
  // A hot key chooses its item instead of only moving to it.
  bool returnOnMove = false;
  bool listShowSeparatorText = false;
  bool listSaveUnder = true;
  bool listAllowDelete = false;
  bool listAllowInsert = false;
  // Called when a run begins, and after each change of the current item.
  std::function<void(const PickList&)> changeHook;
  // For a pull-down.
  MenuBar* menuBar = nullptr;
  // For the help text, where the keys move between these links.
  HelpLinks* listHelpMode = nullptr;

  PickListState state;
  TextWindow window;
};

// A list can have more items than the lowest of the other codes, so `chosen` tells them apart.
struct ListResult {
  int code = LIST_ESCAPED;
  bool chosen = false;
};

// Drawing closes the list's window and opens a new one, which stays. The code is the chosen item (from 1),
// LIST_ESCAPED, LIST_DRAWN or LIST_NO_WINDOW; in a pull-down MENU_MOVE_LEFT, MENU_MOVE_RIGHT or
// LIST_MENU_HIT; elsewhere LIST_TAB, LIST_DELETE or LIST_INSERT; and for the control `index` of a dialog,
// EVENT_MOUSE.
ListResult RunPickList(TextUi& ui, PickList& list, ControlFlags flags, Dialog* dialog = nullptr,
                       int index = 0);

}  // namespace kavalon
