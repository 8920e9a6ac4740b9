#include "platform/console/terminal/painter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/format.h"

namespace kavalon {
namespace {

constexpr const char* CLEAR = "\033[0m\033[?25l\033[2J";
constexpr const char* HIDE_CURSOR = "\033[?25l";
constexpr const char* SHOW_CURSOR = "\033[?25h";
constexpr int SET_FOREGROUND = 38;
constexpr int SET_BACKGROUND = 48;

// Colours 16 to 231 of an indexed terminal are a cube of these levels. The palette's greys lie close to it.
constexpr int FIRST_CUBE_COLOUR = 16;
constexpr std::array<int, 6> CUBE_LEVELS = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

int NearestLevel(int intensity) {
  const auto closer = [&](int a, int b) { return std::abs(a - intensity) < std::abs(b - intensity); };
  return std::min_element(CUBE_LEVELS.begin(), CUBE_LEVELS.end(), closer) - CUBE_LEVELS.begin();
}

std::string ColourParameters(int which, uint32_t colour, ColourDepth depth) {
  const int red = colour >> 16;
  const int green = colour >> 8 & 0xFF;
  const int blue = colour & 0xFF;
  if (depth == ColourDepth::TRUE_COLOUR) return Format(";%d;2;%d;%d;%d", which, red, green, blue);
  const int levels = CUBE_LEVELS.size();
  const int index = (NearestLevel(red) * levels + NearestLevel(green)) * levels + NearestLevel(blue);
  return Format(";%d;5;%d", which, FIRST_CUBE_COLOUR + index);
}

std::string SizeNotice(TerminalSize size) {
  return Format("\033[HThis terminal is %dx%d.\r\nPlease enlarge it to %dx%d.", size.columns, size.rows,
                SCREEN_COLUMNS, SCREEN_ROWS);
}

}  // namespace

std::string Painter::Changes(const Screen& screen, TerminalSize size) {
  std::string output;
  if (size_ != size) {
    size_ = size;
    shown_ = {};
    shownCursor_.reset();
    output = CLEAR + characters_.Preparation() + (size.HoldsScreen() ? "" : SizeNotice(size));
  }
  if (!size.HoldsScreen()) return output;

  const std::string cells = ChangedCells(screen);
  std::optional<CellPosition> cursor;
  if (screen.cursorVisible && WHOLE_SCREEN.Contains(screen.cursor.column, screen.cursor.row)) {
    cursor = screen.cursor;
  }
  if (cells.empty() && cursor == shownCursor_) return output;
  if (shownCursor_) output += HIDE_CURSOR;
  output += cells;
  if (cursor) output += MoveTo(*cursor) + SHOW_CURSOR;
  shownCursor_ = cursor;
  return output;
}

Painter::Look Painter::LookOf(const Screen& screen, CellPosition cell) const {
  const uint8_t attribute = screen.At(cell.column, cell.row).attribute;
  Pen pen = {screen.Colour(attribute & FOREGROUND_MASK), screen.Colour((attribute & BACKGROUND_MASK) >> 4),
             (attribute & BLINK_ATTRIBUTE) != 0};
  const char32_t character = screen.Appearance(cell.column, cell.row);
  const char plain = screen.PlainAppearance(cell.column, cell.row);
  if (screen.pointer == cell) std::swap(pen.foreground, pen.background);
  // Many fonts leave a seam between full blocks, through which the background would show. A terminal without
  // blocks draws them as blanks in that colour.
  if (characters_.IsSolid(character) && (plain == 0 || characters_.IsUtf8())) pen.background = pen.foreground;
  return {character, plain, pen};
}

std::string Painter::ChangedCells(const Screen& screen) {
  std::string output;
  std::optional<Pen> pen;
  std::optional<CellPosition> position;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const CellPosition cell = {column, row};
      const Look look = LookOf(screen, cell);
      if (std::exchange(shown_[row][column], look) == look) continue;
      if (position != cell) output += MoveTo(cell);
      if (pen != look.pen) output += Select(look.pen);
      characters_.Append(output, look.character, look.plain);
      pen = look.pen;
      position = {column + 1, row};
    }
  }
  characters_.Finish(output);
  return output;
}

std::string Painter::MoveTo(CellPosition cell) const {
  const CellPosition origin = size_->ScreenOrigin();
  return Format("\033[%d;%dH", origin.row + cell.row + 1, origin.column + cell.column + 1);
}

std::string Painter::Select(const Pen& pen) const {
  return (pen.blinks ? "\033[0;5" : "\033[0") + ColourParameters(SET_FOREGROUND, pen.foreground, depth_) +
         ColourParameters(SET_BACKGROUND, pen.background, depth_) + 'm';
}

}  // namespace kavalon
