/*
 * Turns the screen's cells into the escape sequences that bring a terminal up to date. Changes
 * compares each cell's look, its character and pen, with the one it last sent and writes only
 * those that differ, so shown_ and shownCursor_ must match what the terminal displays. A new size,
 * or a call to Forget, discards that memory and starts from a cleared terminal. The free functions
 * translate a pen's 24-bit colours into what the colour depth allows, down to bold and reversed
 * text.
 */
#include "platform/console/terminal/painter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/format.h"

namespace kavalon {
namespace {

// Attributes are reset before erasing, as many terminals fill erased cells with the current
// background. It hides the cursor too, which is why Changes resets shownCursor_ along with it.
constexpr const char* CLEAR = "\033[0m\033[?25l\033[2J";
constexpr const char* HIDE_CURSOR = "\033[?25l";
constexpr const char* SHOW_CURSOR = "\033[?25h";
constexpr int SET_FOREGROUND = 38;
constexpr int SET_BACKGROUND = 48;
constexpr int BASIC_FOREGROUND = 30;
constexpr int BASIC_BACKGROUND = 40;
constexpr int BRIGHT_FOREGROUND = 90;
constexpr int BRIGHT_BACKGROUND = 100;
constexpr int BASIC_COLOURS = 8;

// Colours 16 to 231 of an indexed terminal are a cube of these levels. The palette's greys lie close to it.
constexpr int FIRST_CUBE_COLOUR = 16;
constexpr std::array<int, 6> CUBE_LEVELS = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
// What a terminal of 8 or 16 colours shows for each of them by default.
constexpr std::array<uint32_t, 16> TERMINAL_COLOURS = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// On a terminal without colours, ink at least this bright (of 255) is bold.
constexpr int BRIGHT_INK = 192;
constexpr int HALF_BRIGHT = 128;

int Red(uint32_t colour) { return static_cast<int>(colour >> 16); }
int Green(uint32_t colour) { return static_cast<int>(colour >> 8 & 0xFF); }
int Blue(uint32_t colour) { return static_cast<int>(colour & 0xFF); }

// As the eye weighs the primaries, 0 to 255.
int Brightness(uint32_t colour) {
  return (299 * Red(colour) + 587 * Green(colour) + 114 * Blue(colour)) / 1000;
}

int Distance(uint32_t a, uint32_t b) {
  const auto square = [](int x) { return x * x; };
  return square(Red(a) - Red(b)) + square(Green(a) - Green(b)) + square(Blue(a) - Blue(b));
}

int NearestLevel(int intensity) {
  const auto closer = [&](int a, int b) { return std::abs(a - intensity) < std::abs(b - intensity); };
  // On a tie the lower level wins: 0x73 is 20 from both 0x5F and 0x87 and gives index 1.
  return std::min_element(CUBE_LEVELS.begin(), CUBE_LEVELS.end(), closer) - CUBE_LEVELS.begin();
}

std::string ColourParameters(int which, uint32_t colour, ColourDepth depth) {
  if (depth == ColourDepth::TRUE_COLOUR) {
    return Format(";%d;2;%d;%d;%d", which, Red(colour), Green(colour), Blue(colour));
  }
  const int levels = CUBE_LEVELS.size();
  // Blue counts fastest: 0xAA5500 is nearest to levels 3, 1 and 0, so the index is (3 * 6 + 1) * 6
  // + 0 = 114 and the terminal's colour 130.
  const int index = (NearestLevel(Red(colour)) * levels + NearestLevel(Green(colour))) * levels +
                    NearestLevel(Blue(colour));
  return Format(";%d;5;%d", which, FIRST_CUBE_COLOUR + index);
}

// The terminal's colour nearest to it, other than `unlike`: text that differs from its background in colour
// must not vanish into it.
int NearestTerminalColour(uint32_t colour, int count, std::optional<int> unlike = std::nullopt) {
  int nearest = -1;
  for (int index = 0; index < count; ++index) {
    // An empty `unlike` equals no index, so nothing is left out. On a tie the lower index stays.
    if (index != unlike && (nearest < 0 || Distance(colour, TERMINAL_COLOURS[index]) <
                                               Distance(colour, TERMINAL_COLOURS[nearest]))) {
      nearest = index;
    }
  }
  return nearest;
}

std::string FewColourParameters(uint32_t foreground, uint32_t background, int count) {
  const int paper = NearestTerminalColour(background, count);
  // With 8 colours, 0x5555FF on 0x0000AA would be 4 on 4, so the ink moves to 5 and the result is
  // ";35;44". Equal colours stay equal, which keeps hidden text hidden.
  const int ink = NearestTerminalColour(foreground, count,
                                        foreground == background ? std::nullopt : std::optional(paper));
  const auto parameter = [](int index, int basic, int bright) {
    return Format(";%d", index < BASIC_COLOURS ? basic + index : bright + index - BASIC_COLOURS);
  };
  return parameter(ink, BASIC_FOREGROUND, BRIGHT_FOREGROUND) +
         parameter(paper, BASIC_BACKGROUND, BRIGHT_BACKGROUND);
}

// Dark ink on a lighter ground is reversed, and so is a blank in a light colour. Bright ink is bold.
std::string LightAndDarkParameters(uint32_t foreground, uint32_t background) {
  const int ink = Brightness(foreground);
  const int paper = Brightness(background);
  // Black on white compares 0 with 255 and gives ";7"; 0xFFFF55 on 0x0000AA compares 235 with 19
  // and gives ";1".
  const bool reversed = paper > ink || (paper == ink && paper >= HALF_BRIGHT);
  return std::string(ink >= BRIGHT_INK ? ";1" : "") + (reversed ? ";7" : "");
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
  // The notice goes out once, when the size changes. Until the next change nothing more is sent.
  if (!size.HoldsScreen()) return output;

  const std::string cells = ChangedCells(screen);
  std::optional<CellPosition> cursor;
  if (screen.cursorVisible && WHOLE_SCREEN.Contains(screen.cursor.column, screen.cursor.row)) {
    cursor = screen.cursor;
  }
  if (cells.empty() && cursor == shownCursor_) return output;
  // Hidden while cells are written, so that it does not run along with them, and shown again once
  // it is in place.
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
  // Must come before the rule for solid blocks: after it both colours would be equal, and the
  // pointer would vanish on a block.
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
      // Stores the new look while comparing the old one, so a cell that gets past this line has to
      // be sent.
      if (std::exchange(shown_[row][column], look) == look) continue;
      if (position != cell) output += MoveTo(cell);
      if (pen != look.pen) output += Select(look.pen);
      characters_.Append(output, look.character, look.plain);
      pen = look.pen;
      // The terminal moves on by itself, so a run of neighbours needs one move. After the last
      // column this matches no cell, and the next row starts with a move.
      position = {column + 1, row};
    }
  }
  characters_.Finish(output);
  return output;
}

std::string Painter::MoveTo(CellPosition cell) const {
  const CellPosition origin = size_->ScreenOrigin();
  // The terminal counts from 1: if it is 20 columns wider than the screen, the origin is 10 and
  // cell column 0 goes to 11. Needs size_, which Changes sets first.
  return Format("\033[%d;%dH", origin.row + cell.row + 1, origin.column + cell.column + 1);
}

std::string Painter::Select(const Pen& pen) const {
  // Starts with a reset, so that bold, blinking or reversed text of the pen before does not carry
  // over.
  std::string parameters = pen.blinks ? "\033[0;5" : "\033[0";
  switch (depth_) {
    case ColourDepth::NONE: parameters += LightAndDarkParameters(pen.foreground, pen.background); break;
    case ColourDepth::EIGHT:
      parameters += FewColourParameters(pen.foreground, pen.background, BASIC_COLOURS);
      break;
    case ColourDepth::SIXTEEN:
      parameters += FewColourParameters(pen.foreground, pen.background, TERMINAL_COLOURS.size());
      break;
    case ColourDepth::INDEXED_256:
    case ColourDepth::TRUE_COLOUR:
      parameters += ColourParameters(SET_FOREGROUND, pen.foreground, depth_) +
                    ColourParameters(SET_BACKGROUND, pen.background, depth_);
      break;
  }
  return parameters + 'm';
}

}  // namespace kavalon
