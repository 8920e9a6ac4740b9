// What the terminal that $TERM names can show, as the terminal's description gives it. Everything that the
// console adapts to the terminal is decided here.
#pragma once

#include <optional>

#include "platform/console/locale_characters.h"

namespace kavalon {

// NONE: the terminal shows light and dark, reversed or not, and bold text.
enum class ColourDepth { NONE, EIGHT, SIXTEEN, INDEXED_256, TRUE_COLOUR };

struct TerminalAbilities {
  ColourDepth colours = ColourDepth::INDEXED_256;
  // None when the terminal has no such set.
  std::optional<LineDrawingSet> lineDrawing;
};

// The colours come from COLORTERM too, where it promises 24-bit colour. A terminal that the database does not
// describe is taken for a modern one, with 256 colours and no line-drawing set.
TerminalAbilities AbilitiesOfTerminal();

}  // namespace kavalon
