// The main frame's commands, as its menus and its toolbar offer them.
#pragma once

#include <functional>

#include "win_scanner/ui/common/ids.h"

class QMainWindow;

namespace kavalon::mirrow {

// Gives the frame its menus and its toolbar. Either reports a command by the number that it has in the menu.
void AddCommands(QMainWindow& frame, const std::function<void(CommandId)>& onCommand);

}  // namespace kavalon::mirrow
