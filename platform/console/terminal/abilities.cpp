#include "platform/console/terminal/abilities.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Last: its names of capabilities are macros.
#include <term.h>

namespace kavalon {
namespace {

// A description's string, without its delays ("$<5>"), which only a slow line needs. None when absent, or,
// as the pointer -1, when the name is not of a string.
std::optional<std::string> Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || reinterpret_cast<intptr_t>(value) == -1) return std::nullopt;
  std::string text;
  for (std::string_view rest = value; !rest.empty();) {
    const size_t delay = rest.find("$<");
    const size_t end = rest.find('>', delay);
    if (delay == std::string_view::npos || end == std::string_view::npos) {
      text += rest;
      break;
    }
    text += rest.substr(0, delay);
    rest.remove_prefix(end + 1);
  }
  return text;
}

std::optional<LineDrawingSet> LineDrawing() {
  const std::optional<std::string> pairs = Capability("acsc");
  const std::optional<std::string> enter = Capability("smacs");
  const std::optional<std::string> leave = Capability("rmacs");
  if (!pairs || !enter || !leave) return std::nullopt;
  LineDrawingSet set = {.enable = Capability("enacs").value_or(""), .enter = *enter, .leave = *leave};
  for (size_t i = 0; i + 1 < pairs->size(); i += 2) {
    const auto letter = static_cast<unsigned char>((*pairs)[i]);
    if (letter < set.characters.size()) set.characters[letter] = (*pairs)[i + 1];
  }
  return set;
}

bool PromisesTrueColour() {
  const char* value = std::getenv("COLORTERM");
  const std::string_view colours = value ? value : "";
  return colours == "truecolor" || colours == "24bit";
}

// A terminal that knows colours at all shows 24-bit ones when COLORTERM says so.
ColourDepth DepthOf(int colours) {
  constexpr int BASIC = 8;
  constexpr int BRIGHT = 16;
  constexpr int INDEXED = 256;
  if (colours < BASIC) return ColourDepth::NONE;
  if (PromisesTrueColour()) return ColourDepth::TRUE_COLOUR;
  if (colours >= INDEXED) return ColourDepth::INDEXED_256;
  return colours >= BRIGHT ? ColourDepth::SIXTEEN : ColourDepth::EIGHT;
}

}  // namespace

TerminalAbilities AbilitiesOfTerminal() {
  int error = 0;
  // 0 for a terminal that the database describes.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
    return {.colours = PromisesTrueColour() ? ColourDepth::TRUE_COLOUR : ColourDepth::INDEXED_256};
  }
  // -1 when the description has no such number, -2 when the name is not of a number.
  TerminalAbilities abilities = {.colours = DepthOf(tigetnum("colors")), .lineDrawing = LineDrawing()};
  del_curterm(cur_term);
  return abilities;
}

}  // namespace kavalon
