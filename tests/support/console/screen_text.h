// Screens as UTF-8 text with a line feed after each row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/screen.h"

namespace kavalon {

// The cell of the text's first character. Blanks at the text's end match the end of a row.
std::optional<CellPosition> FindOnScreen(std::string_view screen, std::string_view text);

}  // namespace kavalon
