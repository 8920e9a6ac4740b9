// The kinds of message box that all of setup's steps use.
#pragma once

#include <string_view>

#include "setup/flow/setup_windows.h"

namespace kavalon::setup {

// Setup's last words: the caller does nothing more, and tells its own caller so.
void AbortSetup(SetupWindows& windows, std::string_view text);

void ShowStatusBox(SetupWindows& windows, std::string_view text);
void ShowInformation(SetupWindows& windows, std::string_view text);
void ShowError(SetupWindows& windows, std::string_view text, MessageIcon icon = MessageIcon::WARNING);
void ShowCopyError(SetupWindows& windows, std::string_view text, std::string_view path);
// True for OK.
bool AskSelect(SetupWindows& windows, std::string_view text);

}  // namespace kavalon::setup
