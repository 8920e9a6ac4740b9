// What the screen shows while the program starts.
#pragma once

#include <string_view>

#include "dos_scanner/startup/command_line.h"
#include "platform/machine/machine.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

// Settles the display's class by the adapter and the switches, and sets up colours, characters and mouse.
// Under Windows the characters cannot be redefined.
void PrepareDisplay(TextUi& ui, DisplayAdapter adapter, const CommandLine& commandLine, bool underWindows);

// False when the user would rather not go on.
bool WarnOfWindows(TextUi& ui, bool windows95Edition);

// The background and the title line, on which all else is drawn.
void ShowTitleScreen(TextUi& ui);

// Says what start-up is busy with, for as long as it lives.
class StatusBox {
 public:
  StatusBox(TextUi& ui, std::string_view text);
  void ShowStatusBoxLines(std::string_view text);

 private:
  TextWindow statusBox_;
};

}  // namespace kavalon::tarnby
