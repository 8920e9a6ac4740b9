// Text windows. Column 1 of row 1 is the first cell inside the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/screen.h"
#include "textui/display/styles.h"

namespace kavalon {

struct TextUi;

// For a left edge or a column.
constexpr int CENTRED = -1;
// For the row of WindowPrintCentred.
constexpr int NEXT_LINE = -1;

enum OpenEffect { OPEN_PLAINLY = 1, OPEN_EXPLODING };

struct WindowSettings {
  OpenEffect openEffectMode = OPEN_PLAINLY;
  std::optional<OpenEffect> savedEffectMode;
  // How long a popup or a message box that asks nothing stays.
  int popupDelayTicks = 3;
  // The bytes left for windows, the cells under them and the help viewer's buffers, when the host has to
  // limit them.
  size_t freeMemory = SIZE_MAX;
};

// On the screen, frame included.
struct WindowPlace {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
};

// Destroying it closes the window. Windows close in the reverse order of their opening.
struct WindowRecord {
  explicit WindowRecord(TextUi& owner) : ui(owner) {}
  WindowRecord(const WindowRecord&) = delete;
  WindowRecord& operator=(const WindowRecord&) = delete;
  ~WindowRecord();

  // On the screen.
  CellArea Interior() const { return {left + 1, top + 1, left + innerWidth, top + 1 + innerHeight}; }

  TextUi& ui;
  int top = 0;
  int left = 0;
  int innerHeight = 0;  // one less than the number of interior rows
  int innerWidth = 0;
  int cursorRow = 0;  // on the screen, as is cursorColumn
  int cursorColumn = 0;
  std::string title;
  WindowColours colours;
  WindowShadow shadow;
  bool hasScrollBar = false;
  // 1 lets the cursor onto the bottom frame line.
  int extraWindowRows = 0;
  std::optional<SavedCells> savedCells;
  size_t memoryTaken = 0;
};

using TextWindow = std::unique_ptr<WindowRecord>;

// The window is moved and cut to fit the screen. None, with nothing drawn, when memory is short.
// Without `saveUnder`, closing it leaves it on the screen.
[[nodiscard]] TextWindow OpenTextWindow(TextUi& ui, WindowPlace place, const WindowStyle& style,
                                        std::string_view title = {}, bool saveUnder = true);
inline void CloseTextWindow(TextWindow& window) { window.reset(); }
// Called in pairs around windows that are to open without the exploding effect.
void ToggleExplodeEffect(TextUi& ui);

// A negative coordinate stays as it is.
void SetWindowCursor(WindowRecord& window, int column, int row);
// At the cursor, wrapping and scrolling. Both '\n' and '\r' start a line; a tab is eight blanks.
void WindowPrint(WindowRecord& window, std::string_view text);
void WindowPrint(WindowRecord& window, uint8_t attribute, std::string_view text);
[[gnu::format(printf, 2, 3)]] void WindowPrintf(WindowRecord& window, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void WindowPrintfAttr(WindowRecord& window, uint8_t attribute,
                                                    const char* format, ...);
// On one row, cut at the frame. Every byte shows as its picture, and the cursor stays.
void WindowWriteAt(WindowRecord& window, int column, int row, std::string_view text, uint8_t attribute);
void WindowNewLine(WindowRecord& window);
void WindowPrintCentred(WindowRecord& window, int row, std::string_view text);
void WindowPrintCentredAttr(WindowRecord& window, uint8_t attribute, int row, std::string_view text);
// The text centred in a blank field, in the title attribute. Returns the field's place in the window.
CellArea DrawFieldCaption(WindowRecord& window, int column, int row, int width, std::string_view text);

void FillWindow(WindowRecord& window, uint8_t character = ' ');
void ScrollWindow(WindowRecord& window, ScrollDirection direction);

}  // namespace kavalon
