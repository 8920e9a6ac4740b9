// Every attribute of the user interface, for the display's class.
#pragma once

#include <array>
#include <cstdint>

#include "textui/display/styles.h"

namespace kavalon {

struct TextUi;

struct ListColours {
  WindowStyle window;
  uint8_t hotKeyAttribute = 0x0F;
  uint8_t statusRowAttribute = 0x70;
};

struct CheckGroupAttributes {
  uint8_t item = 0x07;
  uint8_t focused = 0x70;
  uint8_t caption = 0x0F;
};

struct InputFieldAttributes {
  uint8_t label = 0x07;
  uint8_t idle = 0x0F;
  uint8_t editing = 0x70;
};

struct HelpLinkColours {
  uint8_t link = 0x0F;
  uint8_t current = 0x70;
  uint8_t phrase = 0x0F;
};

// A plain value. Each WindowStyle carries the shadow and the frame that go with its colours.
struct ActiveColours {
  uint8_t menuBarTitle = 0x70;
  uint8_t menuBarCurrentTitle = 0x0F;
  ListColours pullDown;
  ListColours dialogList;
  ListColours viewer;
  std::array<uint8_t, 2> fileViewer{};
  WindowStyle dialog;
  WindowStyle messageBox;
  ButtonColours dialogButtons;
  ButtonColours messageButtons;
  ButtonColours scanButtons;
  CheckGroupAttributes checkGroupAttributes;
  InputFieldAttributes inputFieldAttributes;
  HelpLinkColours helpLinks;
  std::array<WindowColours, 5> scanWindows{};
  uint8_t listMarkAttribute = 0x0F;
  uint8_t criticalError = 0x70;
  uint8_t dialogLabel = 0x0F;
  uint8_t background = 0x0F;
  uint8_t titleRow = 0x0F;
  uint8_t statusLine = 0x70;
};

// Sets TextUi::colours, the status line's attribute and on VGA the palette.
void ApplyColourScheme(TextUi& ui);

}  // namespace kavalon
