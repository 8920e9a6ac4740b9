// The dialogs in which the user picks a drive, a directory or a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos_scanner/dialogs/dialog_parts.h"
#include "platform/dos/dos.h"

namespace kavalon::tarnby {

// After DIALOG_OK the path is the chosen drive's root.
DialogResult DriveSelectDialog(TextUi& ui, const Dos& dos, std::string& path);

// Browses from the root that the path names, and after DIALOG_OK leaves the chosen directory in it. The
// current drive and its directory stay; another drive keeps the directory in which the dialog ended.
DialogResult DirectorySelectDialog(TextUi& ui, Dos& dos, std::string& path);

// None when the user cancels.
std::optional<std::string> AskFileName(TextUi& ui, std::string_view title, std::string_view helpContext);

}  // namespace kavalon::tarnby
