/*
 * Searches a screen row by row and gives the first match as a cell.
 */
#include "tests/support/console/screen_text.h"

#include "base/code_page.h"
#include "base/text.h"

namespace kavalon {

std::optional<CellPosition> FindOnScreen(std::string_view screen, std::string_view text) {
  int row = 0;
  for (const std::string_view line : SplitLines(screen)) {
    const std::string padded = std::string(line) + std::string(text.size(), ' ');
    if (const size_t at = padded.find(text); at != std::string::npos) {
      // Counts characters, not bytes: a box-drawing character before the match takes three bytes
      // but one cell.
      return CellPosition{static_cast<int>(DecodeUtf8(padded.substr(0, at)).value_or(U"").size()), row};
    }
    ++row;
  }
  return std::nullopt;
}

}  // namespace kavalon
