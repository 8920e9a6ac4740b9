/*
 * Draws frames, group boxes and lines in character cells, taking the frame characters from one
 * table of styles through PiecesOf. DrawFrame works in screen coordinates; DrawFrameInWindow adds
 * the window's top and left, so its 0 is the window's own frame line. A divider first reads what
 * is on the screen and picks characters that connect to it, so the lines it is to meet must be
 * drawn before it.
 */
#include "textui/windows/frames.h"

#include <algorithm>
#include <string>

#include "textui/text_ui.h"

namespace kavalon {
namespace {

struct FramePieces {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, topLine, leftSide, bottomLine, rightSide;
};

// Indexed by the FrameStyle value, so the rows must keep the order of that enum.
constexpr FramePieces FRAME_STYLES[] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC4, 0xB3},  // FRAME_SINGLE
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCD, 0xBA},  // FRAME_DOUBLE
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC4, 0xBA},  // FRAME_DOUBLE_SIDES
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xCD, 0xB3},  // FRAME_DOUBLE_LINES
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDB, 0xDC, 0xDB},  // FRAME_BLOCK
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // FRAME_BLANK
    {0xCA, 0xCC, 0xCF, 0xD1, 0xCB, 0x8E, 0xD0, 0xCE},  // FRAME_CUSTOM
};

// What a horizontal line makes of a character that it meets.
struct Join {
  uint8_t found, atLeftEnd, inMiddle, atRightEnd;
};

constexpr uint8_t HORIZONTAL_LINE = 0xC4;
constexpr Join JOINS[] = {
    {0xC0, 0xC0, 0xC1, 0xC1}, {0xD9, 0xC1, 0xC1, 0xD9}, {0xDA, 0xDA, 0xC2, 0xC2}, {0xBF, 0xC2, 0xC2, 0xBF},
    {0xB3, 0xC3, 0xC5, 0xB4}, {0xBA, 0xC7, 0xD7, 0xB6}, {0xC7, 0xC7, 0xD7, 0xD7}, {0xB6, 0xD7, 0xD7, 0xB6},
    {0xD6, 0xD6, 0xD2, 0xD2}, {0xD3, 0xD3, 0xD0, 0xD0}, {0xB7, 0xD2, 0xD2, 0xB7}, {0xBD, 0xD0, 0xD0, 0xBD},
    {0xC5, 0xC5, 0xC5, 0xC5}, {0xD7, 0xD7, 0xD7, 0xD7}, {0xB4, 0xC5, 0xC5, 0xB4}, {0xC3, 0xC3, 0xC5, 0xC5},
};

// FRAME_NONE is caught before it can index the table and gets the blanks. FRAME_CUSTOM is used on
// VGA alone and falls back to FRAME_SINGLE elsewhere.
const FramePieces& PiecesOf(const TextUi& ui, FrameStyle style) {
  if (style == FRAME_NONE) return FRAME_STYLES[FRAME_BLANK];
  return FRAME_STYLES[style == FRAME_CUSTOM && ui.display.displayClass != DISPLAY_VGA ? FRAME_SINGLE : style];
}

// A character without an entry, such as a letter or a blank, gives way to the plain line. 0xB3
// turns into 0xC3 at the left end, 0xC5 between the ends and 0xB4 at the right end.
uint8_t Joined(uint8_t found, bool isLeftEnd, bool isRightEnd) {
  for (const Join& join : JOINS) {
    if (join.found == found) return isLeftEnd ? join.atLeftEnd : isRightEnd ? join.atRightEnd : join.inMiddle;
  }
  return HORIZONTAL_LINE;
}

// One dimension of the exploding frame.
struct Growth {
  int start;
  int size;

  // Grows by one cell on both sides and snaps to the full place on overshoot, which also holds a
  // finished dimension still while the other grows. For left 10 and width 9, start and size go
  // 14/0, 13/2, 12/4, 11/6, 10/8, and the next step, 9/10, becomes 10/9.
  void Step(int fullStart, int fullSize) {
    --start;
    size += 2;
    if (start < fullStart || size > fullSize) *this = {fullStart, fullSize};
  }
};

}  // namespace

void DrawFrame(TextUi& ui, WindowPlace place, FrameStyle style, uint8_t attribute) {
  // A negative edge moves the frame onto the screen at full size, while one past the right or
  // bottom drops it whole.
  const int top = std::max(place.top, 0);
  const int left = std::max(place.left, 0);
  const int bottom = top + place.height - 1;
  const int right = left + place.width - 1;
  if (style == FRAME_NONE || bottom <= top || right <= left || !WHOLE_SCREEN.Contains(right, bottom)) return;

  const FramePieces& pieces = PiecesOf(ui, style);
  const HiddenMouse hidden(ui);
  const auto draw = [&](CellArea area, uint8_t piece) { FillRegion(ui, area, {piece, attribute}); };
  draw({left, top, right, top}, pieces.topLine);
  draw({left, bottom, right, bottom}, pieces.bottomLine);
  draw({left, top, left, bottom}, pieces.leftSide);
  draw({right, top, right, bottom}, pieces.rightSide);
  // The corners come last, since the four lines run through them.
  draw({left, top, left, top}, pieces.topLeft);
  draw({right, top, right, top}, pieces.topRight);
  draw({left, bottom, left, bottom}, pieces.bottomLeft);
  draw({right, bottom, right, bottom}, pieces.bottomRight);
}

void ExplodeWindowFrame(TextUi& ui, WindowPlace place, FrameStyle style, uint8_t attribute) {
  Growth across = {place.left + place.width / 2, 0};
  Growth down = {place.top + place.height / 2, 0};
  while (across.size < place.width || down.size < place.height) {
    across.Step(place.left, place.width);
    down.Step(place.top, place.height);
    DrawFrame(ui, {down.start, across.start, down.size, across.size}, style, attribute);
  }
}

void DrawFrameInWindow(WindowRecord& window, int top, int left, int bottom, int right, FrameStyle style) {
  // A top of 1 and a bottom of 4 give a height of 3, on rows 1 to 3.
  DrawFrame(window.ui, {window.top + top, window.left + left, bottom - top, right - left}, style,
            window.colours.text);
}

void DrawGroupBox(WindowRecord& window, uint8_t captionAttribute, std::string_view caption,
                  WindowPlace place) {
  DrawFrameInWindow(window, place.top, place.left, place.top + place.height, place.left + place.width,
                    FRAME_SINGLE);
  // Written after the frame, as it replaces part of the top line.
  WindowWriteAt(window, place.left + 1, place.top, caption, captionAttribute);
}

void DrawDividerLine(WindowRecord& window, int row) {
  const HiddenMouse hidden(window.ui);
  // Column 0 and this one are the window's frame: an inner width of 38 gives 40 characters, 0 to
  // 39.
  const int last = window.innerWidth + 1;
  std::string line;
  for (int column = 0; column <= last; ++column) {
    const uint8_t found = ReadScreenCell(window.ui, window.left + column, window.top + row).character;
    line += static_cast<char>(Joined(found, column == 0, column == last));
  }
  WriteScreenText(window.ui, window.left, window.top + row, line, window.colours.frame);
}

void DrawVerticalGlyphRun(WindowRecord& window, int column, int row, FrameStyle style, int count) {
  const CellPosition first = {window.left + column, window.top + row};
  FillRegion(window.ui, {first.column, first.row, first.column, first.row + count - 1},
             {PiecesOf(window.ui, style).rightSide, window.colours.frame});
}

void DrawHorizontalGlyphRun(WindowRecord& window, int column, int row, FrameStyle style, int count) {
  SetWindowCursor(window, column, row);
  // A negative count would turn into a huge string length, so it is raised to 0.
  WindowPrint(window, std::string(std::max(count, 0), static_cast<char>(PiecesOf(window.ui, style).topLine)));
}

}  // namespace kavalon
