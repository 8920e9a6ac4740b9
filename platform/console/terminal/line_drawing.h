// The line-drawing set of the terminal that $TERM names, as the terminal's description gives it.
#pragma once

#include <optional>

#include "platform/console/locale_characters.h"

namespace kavalon {

// None when the terminal is unknown or has no such set.
std::optional<LineDrawingSet> LineDrawingOfTerminal();

}  // namespace kavalon
