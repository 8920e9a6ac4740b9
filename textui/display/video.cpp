/*
 * Finds out what the display can do and carries all direct output to video memory. InitVideo
 * stores the adapter and derives the class from it; the later calls work on whole cells with the
 * attribute they are given. Apart from RecolourCell, the functions that touch the cells do so
 * while a HiddenMouse lives, or go through one that does, so the pointer is neither overwritten
 * nor saved with the text. Waiting and sound go through the console, in timer ticks turned into
 * milliseconds.
 */
#include "textui/display/video.h"

#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int LOWEST_TONE = 20;

}  // namespace

bool InitVideo(TextUi& ui, DisplayAdapter adapter, bool useMouse) {
  // With useMouse false the mouse is not even reset, and mousePresent becomes false.
  ui.mouse.mousePresent = useMouse && MouseReset(ui);
  // Must come before the lines below, since both tests read the adapter from the display state.
  ui.display.adapter = adapter;
  ui.display.isColourDisplay = IsColourTextMode(ui);
  // VGA is tested first because it also passes the colour test.
  ui.display.displayClass = IsVgaDisplay(ui)       ? DISPLAY_VGA
                            : IsColourTextMode(ui) ? DISPLAY_COLOUR
                                                   : DISPLAY_MONO;
  return ui.display.isColourDisplay;
}

bool IsColourTextMode(const TextUi& ui) { return ui.display.adapter != DisplayAdapter::MONO; }

bool IsVgaDisplay(const TextUi& ui) { return ui.display.adapter == DisplayAdapter::VGA; }

void WriteScreenText(TextUi& ui, int column, int row, std::string_view text, uint8_t attribute) {
  const HiddenMouse hidden(ui);
  ui.videoMemory.Write(column, row, text, attribute);
}

void WriteCharRun(TextUi& ui, int column, int row, uint8_t character, int count, uint8_t attribute) {
  // The area's right edge is inclusive, hence the - 1: column 10 with a count of 5 fills columns
  // 10 to 14.
  FillRegion(ui, {column, row, column + count - 1, row}, {character, attribute});
}

Cell ReadScreenCell(TextUi& ui, int column, int row) {
  const HiddenMouse hidden(ui);
  return ui.videoMemory.At(column, row);
}

void RecolourCell(TextUi& ui, int row, int column, uint8_t attribute) {
  // The pointer's cells keep whatever attribute they have, so it need not be hidden.
  ui.videoMemory.Put(column, row, {ui.videoMemory.At(column, row).character, attribute});
}

void FillRegion(TextUi& ui, CellArea area, Cell cell) {
  const HiddenMouse hidden(ui);
  ui.videoMemory.Fill(area, cell);
}

void ScrollRegion(TextUi& ui, CellArea area, ScrollDirection direction, uint8_t attribute) {
  const HiddenMouse hidden(ui);
  ui.videoMemory.Scroll(area, direction, attribute);
}

SavedCells SaveRegion(TextUi& ui, CellArea area) {
  const HiddenMouse hidden(ui);
  return ui.videoMemory.Save(area);
}

void RestoreRegion(TextUi& ui, const SavedCells& saved) {
  const HiddenMouse hidden(ui);
  ui.videoMemory.Restore(saved);
}

void ClearScreen(TextUi& ui, uint8_t attribute) {
  SetCursorShape(ui, false);
  FillRegion(ui, WHOLE_SCREEN, {' ', attribute});
}

void WriteCentredRow(TextUi& ui, std::string_view text, int row, uint8_t attribute) {
  // Leaves before the row is blanked, so a text that is too wide keeps the old row on the screen.
  if (text.size() >= SCREEN_COLUMNS) return;
  WriteRow(ui, {}, row, attribute);
  // Both halves round down. If the last column is 79, a text of 10 characters starts at 39 - 5 =
  // 34.
  WriteScreenText(ui, WHOLE_SCREEN.right / 2 - static_cast<int>(text.size()) / 2, row, text, attribute);
}

void WriteRow(TextUi& ui, std::string_view text, int row, uint8_t attribute) {
  WriteCharRun(ui, 0, row, ' ', SCREEN_COLUMNS, attribute);
  WriteScreenText(ui, 0, row, text, attribute);
}

void ShowStatusLine(TextUi& ui, std::string_view text) {
  WriteRow(ui, text, STATUS_ROW, ui.display.statusAttribute);
}

void SetCursorShape(TextUi& ui, bool show) { ui.videoMemory.cursorVisible = show; }

void WaitTicks(TextUi& ui, int ticks) { ui.console.Pause(ticks * MILLISECONDS_PER_TICK); }

void SoundTone(TextUi& ui, int hertz, int ticks) {
  WaitTicks(ui, 1);
  if (hertz >= LOWEST_TONE) ui.console.Tone(hertz, ticks * MILLISECONDS_PER_TICK);
}

}  // namespace kavalon
