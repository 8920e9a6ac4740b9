// The help window of the windowed programs: the table of contents beside one topic.
#pragma once

#include <string_view>

#include "platform/dos/dos.h"

class QWidget;

namespace kavalon {

enum HelpCommand {
  HELP_CONTEXT,  // to read one topic
  HELP_FINDER,   // to look through the contents, starting at a topic
};

// Opens the owner's help window, or turns it to another topic, and returns at once. The window stays usable
// while the owner is modal and goes with it. A missing file or topic gets a message box instead.
void WinHelp(QWidget* owner, Dos& dos, std::string_view helpFile, HelpCommand command, int context);

}  // namespace kavalon
