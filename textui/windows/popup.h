// A small notice near the bottom of the screen.
#pragma once

#include <array>
#include <string>

namespace kavalon {

struct TextUi;

struct Popup {
  std::array<std::string, 3> lines;
  bool waitForKey = false;
  // Until the next popup.
  bool stayOpen = false;
};

// The key, or 0 when none was waited for.
int ShowPopupLines(TextUi& ui, const Popup& popup);

}  // namespace kavalon
