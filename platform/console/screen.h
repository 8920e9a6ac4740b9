// The text adapter's memory: 80x25 cells, the cursor, the palette and the character generator.
// Nothing here can reach outside the screen: a write there is dropped and a read gives a blank cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int PALETTE_REGISTERS = 16;
constexpr int GLYPH_LINES = 16;

// An attribute byte is blink (1 bit), background (3 bits) and foreground (4 bits).
constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;
constexpr uint8_t FOREGROUND_MASK = 0x0F;
constexpr uint8_t BACKGROUND_MASK = 0x70;
constexpr uint8_t BLINK_ATTRIBUTE = 0x80;
constexpr uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<uint8_t>((background << 4 & BACKGROUND_MASK) | (foreground & FOREGROUND_MASK));
}

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = NORMAL_ATTRIBUTE;
  bool operator==(const Cell&) const = default;
};

struct CellPosition {
  int column = 0;
  int row = 0;
  bool operator==(const CellPosition&) const = default;
};

// Every edge belongs to the area.
struct CellArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr bool Contains(int column, int row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
};

constexpr CellArea WHOLE_SCREEN = {0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};

struct SavedCells {
  CellArea area;
  std::vector<Cell> cells;
};

enum class ScrollDirection { UP, DOWN };

// One byte for each scan line, bit 7 leftmost.
using GlyphBitmap = std::array<uint8_t, GLYPH_LINES>;

// A redefined character. A terminal cannot show its bitmap, and shows the look-alike instead.
struct Glyph {
  GlyphBitmap bitmap{};
  char32_t lookAlike = U' ';
  // For a terminal that lacks the look-alike, where the usual stand-in for it would mislead. None: that one.
  char plainLookAlike = 0;
  // For a picture made for one cell. Elsewhere the code keeps its usual look.
  std::optional<CellPosition> onlyAt;
};

class Screen {
 public:
  Cell At(int column, int row) const;
  void Put(int column, int row, Cell cell);
  void Write(int column, int row, std::string_view text, uint8_t attribute);
  void Fill(CellArea area, Cell cell);
  // By one line. The freed line becomes blanks in the attribute.
  void Scroll(CellArea area, ScrollDirection direction, uint8_t attribute);
  SavedCells Save(CellArea area) const;
  void Restore(const SavedCells& saved);

  // A register holds a six-bit colour: rgbRGB, a third and two thirds of each primary.
  void SetPaletteRegister(int index, uint8_t colour);
  // 0xRRGGBB
  uint32_t Colour(int index) const;

  void DefineGlyph(uint8_t code, const Glyph& glyph) { glyphs_[code] = glyph; }
  // Blank for a character that was never redefined: its shape is the terminal's.
  GlyphBitmap Bitmap(uint8_t code) const;
  // What a terminal shows in the cell. It is never a control character.
  char32_t Appearance(int column, int row) const;
  // What a terminal that lacks that character shows instead, when the cell's redefined character says.
  char PlainAppearance(int column, int row) const;
  // The same for a row, or for all rows with a line feed after each, in UTF-8 without trailing blanks.
  std::string RowText(int row) const;
  std::string Text() const;

  // As setting the video mode does: blank cells, and the standard palette and characters.
  void Reset() { *this = Screen(); }

  CellPosition cursor;
  bool cursorVisible = false;
  // The cell that is marked as the mouse pointer's.
  std::optional<CellPosition> pointer;

 private:
  // The redefined character that the cell shows, if any.
  const Glyph* GlyphAt(int column, int row) const;

  std::array<std::array<Cell, SCREEN_COLUMNS>, SCREEN_ROWS> cells_{};
  std::array<uint8_t, PALETTE_REGISTERS> palette_ = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  std::array<std::optional<Glyph>, 256> glyphs_{};
};

}  // namespace kavalon
