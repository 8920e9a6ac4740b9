/*
 * Draws a group of check boxes or radio buttons and runs it until a key or a click takes the focus
 * away. RunCheckGroup builds one CheckGroupRun per call, and its loop turns mouse and key events
 * into moves and toggles. These go straight into the caller's CheckGroup, so marks and current
 * item outlast the run. An empty result keeps the loop going; false means that the dialog's hit
 * record names the next control.
 */
#include "textui/controls/check_group.h"

#include <algorithm>
#include <optional>

#include "textui/text_ui.h"
#include "textui/windows/frames.h"

namespace kavalon {
namespace {

// The box's sides, the items' brackets and the blanks round them.
constexpr int BOX_MARGINS = 7;

class CheckGroupRun {
 public:
  CheckGroupRun(Dialog& dialog, int index, CheckGroup& group)
      : dialog_(dialog), index_(index), group_(group), ui_(dialog.window.ui) {}

  void Draw() {
    // Radio buttons resume at the marked item, check boxes at the one last focused. The clamp
    // needs at least one item, which RunCheckGroup makes sure of.
    if (IsRadio()) group_.currentItem = group_.Selected();
    group_.currentItem = std::clamp(group_.currentItem, 0, Count() - 1);
    DrawItems(false);
  }

  void DrawBox() {
    if (group_.caption.empty()) return;
    CellPosition first = {SCREEN_COLUMNS, SCREEN_ROWS};
    int longest = 0;
    for (const CheckItem& item : group_.items) {
      first = {std::min(first.column, item.column), std::min(first.row, item.row)};
      longest = std::max<int>(longest, item.text.size());
    }
    // The height allows one row per item, so the items must stand on consecutive rows. Three items
    // from row 3, column 4, the longest text being 10, give row 2, column 2, height 5 and width
    // 17.
    DrawGroupBox(dialog_.window, ui_.colours.checkGroupAttributes.caption, group_.caption,
                 {first.row - 1, first.column - 2, Count() + 2, longest + BOX_MARGINS});
  }

  bool Run() {
    ui_.keyboard.lastKey = NO_KEY;
    ShowStatusLine(ui_, group_.statusText);
    if (TakeHandedClick(dialog_, index_)) {
      PressItem(dialog_.hit.item);
    } else {
      Focus(group_.currentItem);
    }
    std::optional<bool> result;
    while (!result) result = WaitForMouse(ui_) ? OnMouse() : OnKey(Translated(GetKey(ui_)));
    DrawItems(false);
    return *result;
  }

 private:
  bool IsRadio() const { return group_.kind == CONTROL_RADIOS; }
  int Count() const { return group_.items.size(); }

  void DrawItems(bool withFocus) {
    const CheckGroupAttributes& attributes = ui_.colours.checkGroupAttributes;
    for (int i = 0; i < Count(); ++i) {
      DrawCheckItem(dialog_.window, group_.items[i], IsRadio() ? RADIO_BUTTON_GLYPHS : CHECK_BOX_GLYPHS,
                    withFocus && i == group_.currentItem ? attributes.focused : attributes.item);
    }
  }

  void CallHook() {
    if (group_.checkGroupHook) group_.checkGroupHook(group_.currentItem);
  }

  void Focus(int item) {
    group_.currentItem = item;
    DrawItems(true);
    CallHook();
  }

  void MoveTo(int item) {
    // The mark moves before Focus calls the hook, so the hook finds the new choice in place.
    if (IsRadio()) group_.Select(item);
    Focus(item);
  }

  void Toggle() {
    group_.items[group_.currentItem].state ^= true;
    DrawItems(true);
  }

  void PressItem(int item) {
    // While the button is held on one item, further mouse events change nothing and do not call
    // the hook again; dragging onto another item moves the focus.
    if (!pressed_ || item != group_.currentItem) MoveTo(item);
    pressed_ = ui_.mouse.mouseButtons != 0;
  }

  // These give the run's result when it is over.
  std::optional<bool> OnMouse() {
    if (ui_.mouse.mouseButtons == 0) {
      // A check box changes on release, so a drag across several items toggles just the last one
      // reached.
      if (pressed_ && !IsRadio()) Toggle();
      pressed_ = false;
    } else if (HitTestDialog(dialog_, index_)) {
      if (dialog_.hit.index != index_) return false;
      PressItem(dialog_.hit.item);
    }
    return std::nullopt;
  }

  std::optional<bool> OnKey(int key) {
    switch (key) {
      case KEY_TAB:
      case KEY_SHIFT_TAB: LeaveByKey(dialog_, index_, key); return false;
      case KEY_ENTER: CallHook(); return true;
      case KEY_ESC: return true;
      case KEY_UP:
      case KEY_LEFT: MoveTo((group_.currentItem + Count() - 1) % Count()); break;
      case KEY_DOWN:
      case KEY_RIGHT: MoveTo((group_.currentItem + 1) % Count()); break;
      case KEY_SPACE: Toggle(); break;
      default: break;
    }
    return std::nullopt;
  }

  int Translated(int key) const {
    // Decided before the arrow settings are looked at, so Space steps to the next radio button
    // even when Right would leave the group.
    if (key == KEY_SPACE && IsRadio()) return KEY_RIGHT;
    const bool leaves = (!group_.arrowsUpDownInGroup && (key == KEY_UP || key == KEY_DOWN)) ||
                        (!group_.arrowsLeftRightInGroup && (key == KEY_LEFT || key == KEY_RIGHT));
    if (!leaves) return key;
    return key == KEY_UP || key == KEY_LEFT ? KEY_SHIFT_TAB : KEY_TAB;
  }

  Dialog& dialog_;
  int index_;
  CheckGroup& group_;
  TextUi& ui_;
  // A mouse button went down on one of the items and is still held.
  bool pressed_ = false;
};

}  // namespace

int CheckGroup::Selected() const {
  const auto marked =
      std::find_if(items.begin(), items.end(), [](const CheckItem& item) { return item.state; });
  return marked == items.end() ? 0 : marked - items.begin();
}

// Rewrites every mark, so at most one stays set; an index outside the items clears them all.
void CheckGroup::Select(int item) {
  for (int i = 0; CheckItem & each : items) each.state = i++ == item;
}

bool RunCheckGroup(Dialog& dialog, int index, ControlFlags flags) {
  ShowStatusLine(dialog.window.ui, {});
  CheckGroup* group = dialog.controls.at(index).As<CheckGroup>();
  if (!group || group->items.empty()) return false;
  CheckGroupRun run(dialog, index, *group);
  run.Draw();
  if (flags & CONTROL_DRAW) run.DrawBox();
  return (flags & CONTROL_RUN) && run.Run();
}

void DrawCheckItem(WindowRecord& window, const CheckItem& item, CheckGlyphSet glyphSet, uint8_t attribute) {
  const CheckGlyphs& glyphs = window.ui.checkGlyphs[glyphSet];
  // The first blank lies left of the item's column: for column 10 the brackets and mark take 10 to
  // 12, and the text begins at 14.
  const std::string mark = {' ', glyphs.left, item.state ? glyphs.set : glyphs.clear, glyphs.right, ' '};
  WindowWriteAt(window, item.column - 1, item.row, mark + item.text, attribute);
}

}  // namespace kavalon
