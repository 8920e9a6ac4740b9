#include "platform/console/terminal/line_drawing.h"

#include <unistd.h>

#include <cstdint>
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

}  // namespace

std::optional<LineDrawingSet> LineDrawingOfTerminal() {
  int error = 0;
  // 0 for a terminal that the database describes.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) return std::nullopt;
  const std::optional<std::string> pairs = Capability("acsc");
  const std::optional<std::string> enter = Capability("smacs");
  const std::optional<std::string> leave = Capability("rmacs");
  std::optional<LineDrawingSet> set;
  if (pairs && enter && leave) {
    set = {.enable = Capability("enacs").value_or(""), .enter = *enter, .leave = *leave};
    for (size_t i = 0; i + 1 < pairs->size(); i += 2) {
      const auto letter = static_cast<unsigned char>((*pairs)[i]);
      if (letter < set->characters.size()) set->characters[letter] = (*pairs)[i + 1];
    }
  }
  del_curterm(cur_term);
  return set;
}

}  // namespace kavalon
