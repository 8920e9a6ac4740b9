/*
 * Draws a group of text buttons with shadows and, when asked to run, moves the focus among them
 * until one is pressed or the user leaves. RunButtonBar makes a ButtonBarRun for a single call;
 * the focused button is kept in the ButtonGroup and so lasts from call to call. A press is
 * reported twice over: the key is the return value, and dialog.hit holds the button.
 */
#include "textui/controls/button_bar.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/text.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int BUTTON_PRESS_TICKS = 8;
constexpr char SHADOW_BELOW = '\xDF';
constexpr std::string_view SHADOW_AFTER = "\xDC";
constexpr char FOCUS_LEFT = '\x10';
constexpr char FOCUS_RIGHT = '\x11';
// The result when no key did it.
constexpr int PRESSED_WITHOUT_KEY = 0;

class ButtonBarRun {
 public:
  ButtonBarRun(Dialog& dialog, int index, ButtonGroup& group)
      : dialog_(dialog), index_(index), group_(group), ui_(dialog.window.ui) {
    // The group must not be empty, or the upper bound would be -1; RunButtonBar turns such a group
    // away first.
    group_.focusedButton = std::clamp(group_.focusedButton, 0, Last());
  }

  void DrawAll() {
    for (const ButtonEntry& button : group_.entries) DrawButtonEntry(button, group_.colours.normal);
  }

  void DrawFocusedButton() {
    std::string text = Focused().text;
    if (text.empty()) return;
    // The arrows replace the first and last characters, so " OK " keeps its label only because of
    // the blanks around it.
    text.front() = FOCUS_LEFT;
    text.back() = FOCUS_RIGHT;
    Write(Focused(), {0, 0}, text, group_.colours.focused);
  }

  int Run() {
    SetCursorShape(ui_, false);
    if (group_.buttonFocusMode == BUTTONS_INTERACTIVE) return Interact();
    if (group_.buttonFocusMode == BUTTONS_PRESS_FOCUSED) Press(PRESSED_WITHOUT_KEY);
    DrawFocusedButton();
    return PRESSED_WITHOUT_KEY;
  }

 private:
  int Last() const { return static_cast<int>(group_.entries.size()) - 1; }
  const ButtonEntry& Focused() const { return group_.entries[group_.focusedButton]; }

  void Write(const ButtonEntry& button, CellPosition offset, std::string_view text, uint8_t attribute) {
    WindowWriteAt(dialog_.window, group_.column + button.column + offset.column,
                  group_.row + button.row + offset.row, text, attribute);
  }

  void DrawButtonEntry(const ButtonEntry& button, uint8_t attribute) {
    const int width = button.text.size();
    Write(button, {0, 0}, button.text, attribute);
    // For a text of width 4 the shadow takes column 4 beside it and columns 1 to 4 in the row
    // below.
    Write(button, {width, 0}, SHADOW_AFTER, group_.colours.shadow);
    Write(button, {1, 1}, std::string(width, SHADOW_BELOW), group_.colours.shadow);
  }

  // Moves the text one column to the right, over the shadow. It covers the same cells as
  // DrawButtonEntry, which can therefore restore the button completely.
  void DrawPushed(const ButtonEntry& button) {
    Write(button, {0, 0}, " ", group_.colours.shadow);
    Write(button, {1, 0}, button.text, group_.colours.focused);
    Write(button, {1, 1}, std::string(button.text.size(), ' '), group_.colours.shadow);
  }

  void Unfocus() { Write(Focused(), {0, 0}, Focused().text, group_.colours.normal); }

  void Focus(int button) {
    Unfocus();
    group_.focusedButton = button;
    DrawFocusedButton();
  }

  int Interact() {
    // Taken and cleared at once, so the key that led here counts for one arrival only. Tab enters
    // at the first button, Shift+Tab at the last, and otherwise the remembered button gets the
    // focus.
    const int arrivedBy = std::exchange(ui_.keyboard.controlLeavingKey, NO_KEY);
    Focus(arrivedBy == KEY_TAB ? 0 : arrivedBy == KEY_SHIFT_TAB ? Last() : group_.focusedButton);
    ui_.stopwatch.Start();
    std::optional<int> result;
    while (!result)
      result = WaitForControlEvent(dialog_, index_) == EVENT_MOUSE ? OnMouse() : OnKey(GetKey(ui_));
    ui_.stopwatch.Stop();
    return *result;
  }

  // These give the run's result when it is over.
  std::optional<int> OnMouse() {
    // The event belongs to another control, so the run ends without a press.
    if (dialog_.hit.index != index_) return Leave();
    Focus(dialog_.hit.item);
    if (std::exchange(ui_.mouse.mouseClickComplete, false)) return Press(PRESSED_WITHOUT_KEY);
    return std::nullopt;
  }

  std::optional<int> OnKey(int key) {
    if (key == KEY_ENTER || key == KEY_SPACE || key == KEY_ESC) return Press(key);
    const int focus = group_.focusedButton;
    // Without leaveAtEnds the same keys wrap round to the other end below.
    if (group_.leaveAtEnds && ((key == KEY_TAB && focus == Last()) || (key == KEY_SHIFT_TAB && focus == 0))) {
      LeaveByKey(dialog_, index_, key);
      return Leave();
    }
    if (key == KEY_TAB || key == KEY_RIGHT || key == KEY_DOWN) Focus(focus == Last() ? 0 : focus + 1);
    if (key == KEY_SHIFT_TAB || key == KEY_LEFT || key == KEY_UP) Focus(focus == 0 ? Last() : focus - 1);
    return std::nullopt;
  }

  int Leave() {
    Unfocus();
    // The next visit starts at the first button unless Shift+Tab leads into the bar.
    group_.focusedButton = 0;
    return EVENT_MOUSE;
  }

  int Press(int key) {
    // Escape presses no button: it skips the animation and reports NO_ITEM.
    if (key != KEY_ESC) {
      DrawPushed(Focused());
      WaitTicks(ui_, BUTTON_PRESS_TICKS / 2);
      DrawButtonEntry(Focused(), group_.colours.focused);
      WaitTicks(ui_, BUTTON_PRESS_TICKS / 2);
    }
    Unfocus();
    dialog_.hit.index = index_;
    dialog_.hit.item = key == KEY_ESC ? NO_ITEM : group_.focusedButton;
    return key;
  }

  Dialog& dialog_;
  int index_;
  ButtonGroup& group_;
  TextUi& ui_;
};

}  // namespace

bool IsButton(std::string_view text, std::string_view standardText) {
  // Blanks at the ends do not count, so " OK " matches "OK".
  return Trim(text) == Trim(standardText);
}

int RunButtonBar(Dialog& dialog, int index, ControlFlags flags) {
  ButtonGroup* group = dialog.controls.at(index).As<ButtonGroup>();
  if (!group || group->entries.empty()) return EVENT_DRAWN;
  ButtonBarRun run(dialog, index, *group);
  if (flags & CONTROL_DRAW) run.DrawAll();
  if (flags & CONTROL_RUN) return run.Run();
  // An interactive bar shows its focus only while it runs.
  if (group->buttonFocusMode != BUTTONS_INTERACTIVE) run.DrawFocusedButton();
  return EVENT_DRAWN;
}

}  // namespace kavalon
