// The display's class, and output straight to the screen. Columns and rows count from 0, whatever falls
// outside the screen is dropped, and every write keeps the mouse pointer out of its way.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/screen.h"
#include "platform/machine/machine.h"

namespace kavalon {

struct TextUi;

enum DisplayClass { DISPLAY_MONO, DISPLAY_COLOUR, DISPLAY_VGA };

constexpr int STATUS_ROW = SCREEN_ROWS - 1;

struct DisplayState {
  DisplayAdapter adapter = DisplayAdapter::VGA;
  // The host may lower it, before ApplyColourScheme.
  DisplayClass displayClass = DISPLAY_MONO;
  // The host clears it when it lowers the class to DISPLAY_MONO.
  bool isColourDisplay = false;
  uint8_t statusAttribute = 0x1F;
};

// Finds the display's class and, when wanted, the mouse. Returns, and keeps, whether it is in colour.
bool InitVideo(TextUi& ui, DisplayAdapter adapter, bool useMouse = true);
bool IsColourTextMode(const TextUi& ui);
bool IsVgaDisplay(const TextUi& ui);

template <typename Choice>
Choice PickByDisplay(const DisplayState& display, Choice colour, Choice mono) {
  return display.isColourDisplay ? colour : mono;
}

void WriteScreenText(TextUi& ui, int column, int row, std::string_view text, uint8_t attribute);
void WriteCharRun(TextUi& ui, int column, int row, uint8_t character, int count, uint8_t attribute);
Cell ReadScreenCell(TextUi& ui, int column, int row);
// Keeps the character.
void RecolourCell(TextUi& ui, int row, int column, uint8_t attribute);
void FillRegion(TextUi& ui, CellArea area, Cell cell);
void ScrollRegion(TextUi& ui, CellArea area, ScrollDirection direction, uint8_t attribute);
SavedCells SaveRegion(TextUi& ui, CellArea area);
void RestoreRegion(TextUi& ui, const SavedCells& saved);

// Also hides the cursor.
void ClearScreen(TextUi& ui, uint8_t attribute);
// The whole row. A text as wide as the screen is not written.
void WriteCentredRow(TextUi& ui, std::string_view text, int row, uint8_t attribute);
// The whole row, with the text at its left end.
void WriteRow(TextUi& ui, std::string_view text, int row, uint8_t attribute);
void ShowStatusLine(TextUi& ui, std::string_view text);
void SetCursorShape(TextUi& ui, bool show);

// BIOS timer ticks. Without a terminal, and once the program is interrupted, they take no time.
void WaitTicks(TextUi& ui, int ticks);
// After a tick of silence. Below 20 Hz there is only that tick.
void SoundTone(TextUi& ui, int hertz, int ticks);

}  // namespace kavalon
