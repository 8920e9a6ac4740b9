// Printing into a window.
#include <algorithm>
#include <cstdarg>

#include "base/format.h"
#include "textui/text_ui.h"
#include "textui/windows/window.h"

namespace kavalon {
namespace {

constexpr int TAB_BLANKS = 8;

// Output may run extraWindowRows below the interior before it scrolls.
int LastCursorRow(const WindowRecord& window) { return window.Interior().bottom + window.extraWindowRows; }

// Filling the last column leaves the cursor one past the right edge. The move to the next row
// waits for another character, so text that just fills the last row does not scroll the window.
bool IsRowFull(const WindowRecord& window) { return window.cursorColumn > window.Interior().right; }

void MoveHardwareCursor(WindowRecord& window) {
  window.ui.videoMemory.cursor = {window.cursorColumn, window.cursorRow};
}

// With the pointer hidden.
void PrintCharacter(WindowRecord& window, char character, uint8_t attribute) {
  if (IsRowFull(window)) WindowNewLine(window);
  // A '\r' ends the line by itself as '\n' does, so the pair "\r\n" moves down two rows.
  if (character == '\n' || character == '\r') {
    WindowNewLine(window);
  } else {
    window.ui.videoMemory.Put(window.cursorColumn++, window.cursorRow,
                              {static_cast<uint8_t>(character), attribute});
  }
}

void PrintText(WindowRecord& window, std::string_view text, uint8_t attribute) {
  const HiddenMouse hidden(window.ui);
  // A row that an earlier call filled is started again at its left edge, on the same row. A row
  // that fills up during this text goes on to the next one instead, through PrintCharacter.
  if (IsRowFull(window)) window.cursorColumn = window.Interior().left;
  for (const char character : text) {
    if (character != '\t') {
      PrintCharacter(window, character, attribute);
      continue;
    }
    // A tab is eight blanks wherever the cursor stands, not a move to a tab stop, and the blanks
    // wrap like other characters.
    for (int i = 0; i < TAB_BLANKS; ++i) PrintCharacter(window, ' ', attribute);
  }
}

// Where something of that length begins in the middle of that many columns, counted from 1.
int CentredColumn(int columns, size_t length) { return columns / 2 - static_cast<int>(length / 2) + 1; }

}  // namespace

// Column and row count from the window's left and top, and a negative one leaves that coordinate
// as it is. A column that is too large stops at innerWidth, while a row past the last cursor row
// goes to the interior's bottom, without the extra rows.
void SetWindowCursor(WindowRecord& window, int column, int row) {
  if (column >= 0) window.cursorColumn = window.left + std::min(column, window.innerWidth);
  if (row >= 0) {
    window.cursorRow = window.top + row > LastCursorRow(window) ? window.Interior().bottom : window.top + row;
  }
  MoveHardwareCursor(window);
}

void WindowPrint(WindowRecord& window, std::string_view text) {
  WindowPrint(window, window.colours.text, text);
}

void WindowPrint(WindowRecord& window, uint8_t attribute, std::string_view text) {
  PrintText(window, text, attribute);
  MoveHardwareCursor(window);
  window.ui.console.PaintIfDue();
}

void WindowPrintf(WindowRecord& window, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WindowPrint(window, FormatList(format, arguments));
  va_end(arguments);
}

void WindowPrintfAttr(WindowRecord& window, uint8_t attribute, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WindowPrint(window, attribute, FormatList(format, arguments));
  va_end(arguments);
}

void WindowWriteAt(WindowRecord& window, int column, int row, std::string_view text, uint8_t attribute) {
  if (column < 0 || column > window.innerWidth || row < 0 || window.top + row > LastCursorRow(window)) return;
  // With an innerWidth of 20, text at column 18 is cut to three characters, for columns 18 to 20.
  // It does not wrap, and the window's cursor plays no part.
  WriteScreenText(window.ui, window.left + column, window.top + row,
                  text.substr(0, window.innerWidth - column + 1), attribute);
}

void WindowNewLine(WindowRecord& window) {
  window.cursorColumn = window.Interior().left;
  if (window.cursorRow < LastCursorRow(window)) {
    ++window.cursorRow;
  } else {
    ScrollWindow(window, ScrollDirection::UP);
  }
}

void WindowPrintCentred(WindowRecord& window, int row, std::string_view text) {
  WindowPrintCentredAttr(window, window.colours.text, row, text);
}

void WindowPrintCentredAttr(WindowRecord& window, uint8_t attribute, int row, std::string_view text) {
  if (row == NEXT_LINE) WindowNewLine(window);
  // After NEXT_LINE the new row stays only if that constant is negative, which SetWindowCursor
  // takes as no change. Five characters in 20 columns start at 10 - 2 + 1 = 9; text too wide for
  // the window is held at column 1.
  SetWindowCursor(window, std::max(CentredColumn(window.innerWidth, text.size()), 1), row);
  WindowPrint(window, attribute, text);
}

CellArea DrawFieldCaption(WindowRecord& window, int column, int row, int width, std::string_view text) {
  // A negative width would become a huge string length below.
  width = std::max(width, 0);
  if (column == CENTRED) column = std::max(CentredColumn(window.innerWidth, width), 1);
  text = text.substr(0, width);
  std::string field(width, ' ');
  // CentredColumn counts from 1 but serves here as an offset from 0: 4 characters in a width of 10
  // get four blanks before and two after. The upper limit puts a caption that fills the field at
  // 0; at 1 the replacement would lengthen the field.
  field.replace(std::min<size_t>(CentredColumn(width, text.size()), width - text.size()), text.size(), text);
  WindowWriteAt(window, column, row, field, window.colours.title);
  return {column, row, column + width, row};
}

}  // namespace kavalon
