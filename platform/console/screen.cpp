/*
 * Holds the cells and works out how each one looks. Operations on areas clip first and then work
 * on whole runs of a row, while those on single cells check the position themselves. A look is
 * found by taking the cell's code, then a redefined glyph that applies there, and otherwise the
 * usual picture of the code; the row and screen texts are built from these looks.
 */
#include "platform/console/screen.h"

#include <algorithm>

#include "base/code_page.h"

namespace kavalon {
namespace {

// An area wholly outside comes out inverted, which IsEmpty detects: columns 90 to 95 become left
// 90, right 79.
CellArea Clipped(CellArea area) {
  return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, WHOLE_SCREEN.right),
          std::min(area.bottom, WHOLE_SCREEN.bottom)};
}

bool IsEmpty(CellArea area) { return area.left > area.right || area.top > area.bottom; }

int Width(CellArea area) { return area.right - area.left + 1; }

// `primary` is 0 for blue, 1 for green and 2 for red.
uint32_t Intensity(uint8_t colour, int primary) {
  // Bits 0 to 2 add 0xAA and bits 3 to 5 add 0x55. 0x14 has bits 2 and 4 set, so red is 0xAA,
  // green 0x55 and blue 0.
  return (colour >> primary & 1) * 0xAA + (colour >> (primary + 3) & 1) * 0x55;
}

}  // namespace

Cell Screen::At(int column, int row) const {
  return WHOLE_SCREEN.Contains(column, row) ? cells_[row][column] : Cell{};
}

void Screen::Put(int column, int row, Cell cell) {
  if (WHOLE_SCREEN.Contains(column, row)) cells_[row][column] = cell;
}

void Screen::Write(int column, int row, std::string_view text, uint8_t attribute) {
  for (const char character : text) {
    // Text does not wrap. One that starts left of the screen loses its first characters, as Put
    // drops them while the column advances.
    if (column >= SCREEN_COLUMNS) return;
    Put(column++, row, {static_cast<uint8_t>(character), attribute});
  }
}

void Screen::Fill(CellArea area, Cell cell) {
  area = Clipped(area);
  if (IsEmpty(area)) return;
  for (int row = area.top; row <= area.bottom; ++row) std::fill_n(&cells_[row][area.left], Width(area), cell);
}

void Screen::Scroll(CellArea area, ScrollDirection direction, uint8_t attribute) {
  area = Clipped(area);
  if (IsEmpty(area)) return;
  const bool up = direction == ScrollDirection::UP;
  const int step = up ? 1 : -1;
  const int freedRow = up ? area.bottom : area.top;
  // Goes towards the freed row, so that a row is copied before it is overwritten. Scrolling rows 2
  // to 4 up copies 3 to 2 and 4 to 3, then blanks 4. An area of one row is just blanked.
  for (int row = up ? area.top : area.bottom; row != freedRow; row += step) {
    std::copy_n(&cells_[row + step][area.left], Width(area), &cells_[row][area.left]);
  }
  Fill({area.left, freedRow, area.right, freedRow}, {' ', attribute});
}

SavedCells Screen::Save(CellArea area) const {
  // The clipped area is stored, because Restore counts columns by it and the cells must match it
  // one for one.
  SavedCells saved{Clipped(area)};
  for (int row = saved.area.top; row <= saved.area.bottom; ++row) {
    for (int column = saved.area.left; column <= saved.area.right; ++column) {
      saved.cells.push_back(At(column, row));
    }
  }
  return saved;
}

void Screen::Restore(const SavedCells& saved) {
  CellPosition at = {saved.area.left, saved.area.top};
  for (const Cell cell : saved.cells) {
    Put(at.column, at.row, cell);
    if (++at.column > saved.area.right) at = {saved.area.left, at.row + 1};
  }
}

void Screen::SetPaletteRegister(int index, uint8_t colour) { palette_[index & FOREGROUND_MASK] = colour; }

uint32_t Screen::Colour(int index) const {
  const uint8_t colour = palette_[index & FOREGROUND_MASK];
  return Intensity(colour, 2) << 16 | Intensity(colour, 1) << 8 | Intensity(colour, 0);
}

GlyphBitmap Screen::Bitmap(uint8_t code) const { return glyphs_[code].value_or(Glyph{}).bitmap; }

const Glyph* Screen::GlyphAt(int column, int row) const {
  const std::optional<Glyph>& glyph = glyphs_[At(column, row).character];
  const CellPosition here = {column, row};
  // A glyph without onlyAt compares the cell with itself and so applies everywhere. The pointer
  // leads into glyphs_ and should not be kept across DefineGlyph or Reset.
  return glyph && glyph->onlyAt.value_or(here) == here ? &*glyph : nullptr;
}

char32_t Screen::Appearance(int column, int row) const {
  const Glyph* glyph = GlyphAt(column, row);
  return glyph ? glyph->lookAlike : ScreenGlyph(At(column, row).character);
}

char Screen::PlainAppearance(int column, int row) const {
  const Glyph* glyph = GlyphAt(column, row);
  return glyph ? glyph->plainLookAlike : 0;
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < SCREEN_COLUMNS; ++column) AppendUtf8(text, Appearance(column, row));
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::Text() const {
  std::string text;
  for (int row = 0; row < SCREEN_ROWS; ++row) text += RowText(row) + '\n';
  return text;
}

}  // namespace kavalon
