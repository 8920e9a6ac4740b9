/*
 * Edits one line of text in place inside a dialog. EditInputLine cuts the text to the field's
 * length, draws it and, when asked to run, hands it to a LineEditor, which redraws the field and
 * waits for a key or click until one of them ends the editing. The caret is an index into the text
 * from 0 to its length, and the edits rely on that. The insert mode is shared by all fields
 * through the keyboard state.
 */
#include "textui/controls/input_line.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int INDICATOR_COLUMN = 70;
constexpr int INDICATOR_WIDTH = 9;

void ShowInsertIndicator(TextUi& ui) {
  WriteScreenText(ui, INDICATOR_COLUMN, STATUS_ROW,
                  Format("Ins - %s", ui.keyboard.inputInsertMode ? "On " : "Off"),
                  ui.display.statusAttribute);
}

void ClearInsertIndicator(TextUi& ui) {
  WriteCharRun(ui, INDICATOR_COLUMN, STATUS_ROW, ' ', INDICATOR_WIDTH, ui.display.statusAttribute);
}

bool IsDateSeparatorPosition(int position) { return position == 2 || position == 5; }

void DrawText(WindowRecord& window, const InputField& field, uint8_t attribute) {
  std::string padded = field.text;
  // The added blanks wipe out characters left on the screen from a longer text.
  padded.resize(field.length, ' ');
  WindowWriteAt(window, field.TextColumn(), field.row, padded, attribute);
}

class LineEditor {
 public:
  LineEditor(Dialog& dialog, int index, InputField& field)
      : dialog_(dialog), index_(index), field_(field), ui_(dialog.window.ui) {}

  void Run() {
    // Inserting would push a date's separators out of place. The mode stays off for the fields
    // edited afterwards.
    if (IsDate()) ui_.keyboard.inputInsertMode = false;
    SetCursorShape(ui_, true);
    do {
      DrawText(dialog_.window, field_, ui_.colours.inputFieldAttributes.editing);
      ShowInsertIndicator(ui_);
      SetWindowCursor(dialog_.window, field_.TextColumn() + caret_, field_.row);
      ui_.keyboard.lastKey = NO_KEY;
    } while (WaitForControlEvent(dialog_, index_) == EVENT_MOUSE ? OnMouse() : OnKey(GetKey(ui_)));
    DrawInputField(dialog_.window, field_);
    SetCursorShape(ui_, false);
    ClearInsertIndicator(ui_);
  }

 private:
  bool IsDate() const { return field_.type == INPUT_DATE; }
  int Length() const { return field_.text.size(); }

  // A date's separator is passed in the direction of the step.
  void MoveCaret(int position, int step = 1) {
    // Stepping right from 1 in a date lands on 3, and stepping left from 3 lands on 1.
    if (IsDate() && IsDateSeparatorPosition(position)) position += step;
    caret_ = std::clamp(position, 0, Length());
  }

  // These say whether the editing goes on.
  bool OnMouse() {
    if (dialog_.hit.index != index_) return false;
    const int position = dialog_.hit.column - field_.TextColumn();
    // A click on the blanks behind the text leaves the caret alone, and the editing goes on.
    if (position <= Length()) MoveCaret(position);
    return true;
  }

  bool OnKey(int key) {
    // A key flagged as extended is not typed, whatever its code.
    if (key >= KEY_SPACE && !ui_.keyboard.lastKeyExtended) {
      Type(static_cast<char>(UpperCaseKey(key)));
      return true;
    }
    if (key == KEY_TAB || key == KEY_SHIFT_TAB) {
      LeaveByKey(dialog_, index_, key);
      return false;
    }
    // In a date Backspace just steps back, since erasing would shift the separators. Enter, Esc,
    // Up and Down change nothing and end the editing; the caller tells them apart by lastKey.
    Edit(IsDate() && key == KEY_BACKSPACE ? KEY_LEFT : key);
    return key != KEY_ENTER && key != KEY_ESC && key != KEY_UP && key != KEY_DOWN;
  }

  void Edit(int key) {
    switch (key) {
      case KEY_BACKSPACE:
        if (caret_ > 0) field_.text.erase(--caret_, 1);
        break;
      case KEY_DEL:
        if (!IsDate()) field_.text.erase(caret_, 1);
        break;
      case KEY_LEFT: MoveCaret(caret_ - 1, -1); break;
      case KEY_RIGHT: MoveCaret(caret_ + 1); break;
      case KEY_HOME: MoveCaret(0); break;
      case KEY_END: MoveCaret(Length()); break;
      case KEY_INS: ui_.keyboard.inputInsertMode = !ui_.keyboard.inputInsertMode && !IsDate(); break;
      default: break;
    }
  }

  void Type(char character) {
    const bool inserts = ui_.keyboard.inputInsertMode;
    // A full field refuses insertion anywhere, but still lets its characters be overwritten: with
    // length 5 and text ABCDE, a letter typed at 2 replaces the C.
    if ((inserts ? Length() : caret_) >= field_.length) return;
    if (field_.type != INPUT_TEXT && !IsDigit(character)) return;
    // At the end of the text there is nothing to replace, so overwriting appends there.
    field_.text.replace(caret_, inserts ? 0 : 1, 1, character);
    MoveCaret(caret_ + 1);
  }

  Dialog& dialog_;
  int index_;
  InputField& field_;
  TextUi& ui_;
  int caret_ = 0;
};

}  // namespace

int EditInputLine(Dialog& dialog, int index, ControlFlags flags) {
  InputField* field = dialog.controls.at(index).As<InputField>();
  if (!field) return 0;
  TextUi& ui = dialog.window.ui;
  field->text = field->text.substr(0, field->length);
  WindowWriteAt(dialog.window, field->column, field->row, field->label,
                ui.colours.inputFieldAttributes.label);
  DrawInputField(dialog.window, *field);
  if (!(flags & CONTROL_RUN)) return 0;
  LineEditor(dialog, index, *field).Run();
  // Esc does not bring back the earlier text, and an emptied field gives 0 too, so lastKey has to
  // be asked.
  return ui.keyboard.lastKey == KEY_ESC ? 0 : field->text.size();
}

void DrawInputField(WindowRecord& window, const InputField& field) {
  DrawText(window, field, window.ui.colours.inputFieldAttributes.idle);
}

}  // namespace kavalon
