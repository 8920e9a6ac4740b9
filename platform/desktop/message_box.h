// The standard message box.
#pragma once

#include <string_view>

class QWidget;

namespace kavalon {

enum class MessageIcon { NONE, INFORMATION, WARNING, STOP };

// Shows plain ANSI text with an OK button and waits. Without a caption the application's title is used;
// without an owner the box lies over the active window.
void ShowMessageBox(QWidget* owner, std::string_view text, std::string_view caption = {},
                    MessageIcon icon = MessageIcon::NONE);

}  // namespace kavalon
