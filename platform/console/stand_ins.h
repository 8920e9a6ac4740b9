// What stands in for a character of the screen where the terminal cannot show the character itself.
#pragma once

namespace kavalon {

struct StandIn {
  // The letter of the character in the VT100's line-drawing set; 0 where that set has none like it.
  char lineDrawing = 0;
  // Printable ASCII, always.
  char ascii = '?';
};

StandIn StandInFor(char32_t character);

}  // namespace kavalon
