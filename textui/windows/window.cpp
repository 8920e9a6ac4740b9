/*
 * Opens and closes text windows, fitting the place to the screen and charging the memory to
 * ui.windows.freeMemory. OpenTextWindow saves the cells it will cover, then draws the body and the
 * shadow; the destructor of WindowRecord puts those cells back and returns the charge. Since a
 * window saves whatever lies on the screen, other windows included, closing out of order would
 * bring stale cells back.
 */
#include "textui/windows/window.h"

#include <algorithm>

#include "textui/text_ui.h"
#include "textui/windows/frames.h"

namespace kavalon {
namespace {

constexpr int LONGEST_TITLE = 50;
// Its two frame lines.
constexpr int SMALLEST_SIDE = 2;
// How far right of the window's left edge the shadow begins, and how much is saved beside the window.
constexpr int SHADOW_OFFSET = 2;

// The position is settled first, as the size is cut to what remains: a left edge of SCREEN_COLUMNS
// - 10 cuts a width of 30 to 10. CENTRED is resolved before that, or the clamp would turn its -1
// into 0.
WindowPlace OnScreen(WindowPlace place) {
  if (place.left == CENTRED) place.left = WHOLE_SCREEN.right / 2 - place.width / 2;
  place.top = std::clamp(place.top, 0, SCREEN_ROWS - SMALLEST_SIDE);
  place.left = std::clamp(place.left, 0, SCREEN_COLUMNS - SMALLEST_SIDE);
  place.width = std::clamp(place.width, SMALLEST_SIDE, SCREEN_COLUMNS - place.left);
  place.height = std::clamp(place.height, SMALLEST_SIDE, SCREEN_ROWS - place.top);
  return place;
}

CellArea CoveredArea(WindowPlace place, const WindowShadow& shadow) {
  const int shadowed = shadow.kind == SHADOW_NONE ? 0 : 1;
  return {place.left, place.top, place.left + place.width - 1 + SHADOW_OFFSET * shadowed,
          place.top + place.height - 1 + shadowed};
}

// The margin counts with or without a shadow: 10 rows by 20 columns are charged as 13 by 23, or
// 299 cells.
size_t MemoryNeeded(WindowPlace place, bool saveUnder) {
  const int margin = SHADOW_OFFSET + 1;
  return sizeof(WindowRecord) +
         (saveUnder ? (place.height + margin) * (place.width + margin) * sizeof(Cell) : 0);
}

void DrawBody(WindowRecord& window, WindowPlace place, FrameStyle frameStyle, std::string_view title) {
  TextUi& ui = window.ui;
  if (ui.windows.openEffectMode == OPEN_EXPLODING)
    ExplodeWindowFrame(ui, place, FRAME_BLANK, window.colours.text);
  FillWindow(window);
  DrawFrame(ui, place, frameStyle, window.colours.frame);
  window.title = title.substr(0, std::min(window.innerWidth, LONGEST_TITLE));
  // A title of 7 characters in a width of 20 starts 6 cells from the left edge.
  const int column = place.left + (place.width - static_cast<int>(window.title.size())) / 2;
  WriteScreenText(ui, column, place.top, window.title, window.colours.title);
}

void DrawShadow(TextUi& ui, WindowPlace place, const WindowShadow& shadow) {
  if (shadow.kind == SHADOW_NONE) return;
  const auto shade = [&](int column, int row, uint8_t character) {
    // Recolouring keeps the character found there and changes the attribute alone.
    if (shadow.kind == SHADOW_RECOLOUR) character = ReadScreenCell(ui, column, row).character;
    WriteCharRun(ui, column, row, character, 1, shadow.attribute);
  };
  const int right = place.left + place.width;
  const int below = place.top + place.height;
  for (int row = place.top + 1; row < below; ++row) shade(right, row, shadow.rightCharacter);
  for (int column = place.left + SHADOW_OFFSET; column <= right; ++column)
    shade(column, below, shadow.bottomCharacter);
}

}  // namespace

WindowRecord::~WindowRecord() {
  if (savedCells) RestoreRegion(ui, *savedCells);
  ui.windows.freeMemory += memoryTaken;
}

TextWindow OpenTextWindow(TextUi& ui, WindowPlace place, const WindowStyle& style, std::string_view title,
                          bool saveUnder) {
  place = OnScreen(place);
  const size_t memory = MemoryNeeded(place, saveUnder);
  // Tested before the subtraction, as the unsigned total would wrap round.
  if (memory > ui.windows.freeMemory) return nullptr;
  ui.windows.freeMemory -= memory;

  const HiddenMouse hidden(ui);
  auto window = std::make_unique<WindowRecord>(ui);
  window->memoryTaken = memory;
  window->top = place.top;
  window->left = place.left;
  // A height of 5 has three interior rows and gives 2 here; Interior adds the missing row back.
  window->innerHeight = place.height - 3;
  window->innerWidth = place.width - 2;
  window->cursorRow = place.top + 1;
  window->cursorColumn = place.left + 1;
  window->colours = style.colours;
  window->shadow = style.shadow;
  // Has to come before the drawing, or closing would restore the window's own cells.
  if (saveUnder) window->savedCells = SaveRegion(ui, CoveredArea(place, style.shadow));
  // With FRAME_NONE the interior is not filled and the title is not stored, though a shadow is
  // still drawn.
  if (style.frameStyle != FRAME_NONE) DrawBody(*window, place, style.frameStyle, title);
  DrawShadow(ui, place, style.shadow);
  return window;
}

void ToggleExplodeEffect(TextUi& ui) {
  WindowSettings& settings = ui.windows;
  // savedEffectMode tells the two calls of a pair apart, so pairs cannot be nested.
  if (settings.savedEffectMode) {
    settings.savedEffectMode.reset();
    settings.openEffectMode = OPEN_EXPLODING;
  } else {
    settings.savedEffectMode = settings.openEffectMode;
    settings.openEffectMode = OPEN_PLAINLY;
  }
}

void FillWindow(WindowRecord& window, uint8_t character) {
  FillRegion(window.ui, window.Interior(), {character, window.colours.text});
}

void ScrollWindow(WindowRecord& window, ScrollDirection direction) {
  ScrollRegion(window.ui, window.Interior(), direction, window.colours.text);
}

}  // namespace kavalon
