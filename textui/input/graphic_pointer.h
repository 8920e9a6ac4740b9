// The arrow of VGA: four characters, redefined to show it over whatever lies in a block of 2x2 cells.
#pragma once

namespace kavalon {

struct TextUi;

// The driver's coordinates while the graphic pointer is in use.
constexpr int GRAPHIC_SHIFT_X = 6;
constexpr int GRAPHIC_SHIFT_Y = 8;
constexpr int GRAPHIC_MAXIMUM_X = 5056;
constexpr int GRAPHIC_MAXIMUM_Y = 6272;

// At the position of the last event, after erasing it where it was.
void DrawGraphicPointer(TextUi& ui);
// A cell that has been written over since keeps its new character.
void EraseGraphicPointer(TextUi& ui);

}  // namespace kavalon
