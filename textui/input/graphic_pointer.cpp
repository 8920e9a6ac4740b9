/*
 * Shows the mouse as an arrow on a text screen by merging its picture into the glyphs of the four
 * characters beneath it. DrawGraphicPointer gives the merged glyphs to four character codes of its
 * own and puts these in the cells; EraseGraphicPointer puts the former characters back. Between
 * the two calls ui.mouse holds the block, the characters and the fact that the arrow is drawn.
 */
#include "textui/input/graphic_pointer.h"

#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int CELL_PIXELS = 8;
// Driver units to pixels and scan lines.
constexpr int PIXEL_SHIFT = 3;
// Together with the cell size these agree with the block shifts: 3 + 3 = 6 bits across for 8
// pixels, 4 + 4 = 8 bits down for 16 lines.
constexpr int LINE_SHIFT = 4;

constexpr GlyphBitmap ARROW_OUTLINE = {0xC0, 0xA0, 0x90, 0x88, 0x84, 0x82, 0x81, 0x81,
                                       0x86, 0xB2, 0xF2, 0x12, 0x19, 0x09, 0x0F, 0x00};
constexpr GlyphBitmap ARROW_FILL = {0x00, 0x40, 0x60, 0x70, 0x78, 0x7C, 0x7E, 0x7E,
                                    0x78, 0x4C, 0x0C, 0x04, 0x06, 0x06, 0x00, 0x00};

struct PointerCell {
  uint8_t character;
  int right;
  int down;

  CellPosition In(CellPosition block) const { return {block.column + right, block.row + down}; }
};

// The entries of charactersUnderPointer follow this same order.
constexpr std::array<PointerCell, 4> POINTER_CHARACTERS = {
    {{0xC6, 0, 0}, {0xC7, 0, 1}, {0xC8, 1, 0}, {0xC9, 1, 1}}};

// The arrow's tip is at that pixel and scan line of the block.
GlyphBitmap WithArrow(GlyphBitmap bitmap, PointerCell cell, int pixel, int tipLine) {
  // Bits pushed out of the left cell reach the right one: 81h at pixel 3 gives 10h on the left
  // and, as the low byte of 81h << 5 = 1020h, 20h on the right.
  const auto part = [&](uint8_t mask) { return cell.right ? mask << (CELL_PIXELS - pixel) : mask >> pixel; };
  for (int line = 0; line < GLYPH_LINES; ++line) {
    const int arrowLine = cell.down * GLYPH_LINES + line - tipLine;
    if (arrowLine < 0 || arrowLine >= GLYPH_LINES) continue;
    // The outline is cleared before the fill is set, which gives the arrow a rim in the background
    // colour.
    bitmap[line] = (bitmap[line] & ~part(ARROW_OUTLINE[arrowLine])) | part(ARROW_FILL[arrowLine]);
  }
  return bitmap;
}

void WriteVideoChar(Screen& screen, CellPosition at, uint8_t character) {
  screen.Put(at.column, at.row, {character, screen.At(at.column, at.row).attribute});
}

uint8_t ReadVideoChar(const Screen& screen, CellPosition at) {
  return screen.At(at.column, at.row).character;
}

}  // namespace

void DrawGraphicPointer(TextUi& ui) {
  // Must come before pointerBlock changes, as erasing needs the old block, and before the
  // characters are read, or the arrow's own would be taken for the text beneath.
  EraseGraphicPointer(ui);
  MouseState& mouse = ui.mouse;
  Screen& screen = ui.videoMemory;
  const MouseEvent& event = mouse.lastEvent;
  mouse.pointerBlock = {event.x >> GRAPHIC_SHIFT_X, event.y >> GRAPHIC_SHIFT_Y};

  // All four are read before one is redefined: a cell may hold one of the pointer's own characters.
  std::array<Glyph, POINTER_CHARACTERS.size()> glyphs;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const CellPosition at = POINTER_CHARACTERS[i].In(mouse.pointerBlock);
    mouse.charactersUnderPointer[i] = ReadVideoChar(screen, at);
    glyphs[i] = {WithArrow(ReadGlyph(ui, mouse.charactersUnderPointer[i]), POINTER_CHARACTERS[i],
                           (event.x >> PIXEL_SHIFT) % CELL_PIXELS, (event.y >> LINE_SHIFT) % GLYPH_LINES),
                 screen.Appearance(at.column, at.row), screen.PlainAppearance(at.column, at.row), at};
  }
  for (size_t i = 0; i < glyphs.size(); ++i) {
    WriteGlyph(ui, POINTER_CHARACTERS[i].character, glyphs[i]);
    WriteVideoChar(screen, POINTER_CHARACTERS[i].In(mouse.pointerBlock), POINTER_CHARACTERS[i].character);
  }
  // Until the mouse has moved nobody knows where it is, and a mark in the corner would be a blemish.
  if (event.mask != 0) screen.pointer = mouse.pointerBlock;
  mouse.pointerDrawn = true;
}

void EraseGraphicPointer(TextUi& ui) {
  MouseState& mouse = ui.mouse;
  if (!mouse.pointerDrawn) return;
  for (size_t i = 0; i < POINTER_CHARACTERS.size(); ++i) {
    const CellPosition at = POINTER_CHARACTERS[i].In(mouse.pointerBlock);
    if (ReadVideoChar(ui.videoMemory, at) == POINTER_CHARACTERS[i].character) {
      WriteVideoChar(ui.videoMemory, at, mouse.charactersUnderPointer[i]);
    }
  }
  ui.videoMemory.pointer.reset();
  mouse.pointerDrawn = false;
}

}  // namespace kavalon
