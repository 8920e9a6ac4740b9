// The standard message box.
#pragma once

#include <string_view>

class QWidget;

namespace kavalon {

enum class MessageIcon { NONE, INFORMATION, QUESTION, WARNING, STOP };
enum class MessageButtons { OK_CANCEL, YES_NO };

// The numbers of a question's buttons.
enum MessageButtonId { ID_BOX_OK = 1, ID_BOX_CANCEL = 2, ID_BOX_YES = 6, ID_BOX_NO = 7 };

// Shows plain ANSI text with an OK button and waits. Without a caption the application's title is used;
// without an owner the box lies over the active window.
void ShowMessageBox(QWidget* owner, std::string_view text, std::string_view caption = {},
                    MessageIcon icon = MessageIcon::NONE);
// The same for a text in UTF-8 from outside the program, such as a host's path, with the application's title.
void ShowHostTextBox(std::string_view text, MessageIcon icon);
// The same with two buttons. True for the first, which is the default; closing the box is the second.
bool AskMessageBox(QWidget* owner, std::string_view text, std::string_view caption, MessageIcon icon,
                   MessageButtons buttons);

}  // namespace kavalon
