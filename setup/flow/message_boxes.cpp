/*
 * Gives each kind of box its fixed caption and passes it on to SetupWindows, which returns once
 * the user has answered.
 */
#include "setup/flow/message_boxes.h"

#include <string>

namespace kavalon::setup {

void AbortSetup(SetupWindows& windows, std::string_view text) {
  windows.ShowBox(text, "Installation Aborted", MessageIcon::WARNING);
}

void ShowStatusBox(SetupWindows& windows, std::string_view text) {
  windows.ShowBox(text, "Installation Status", MessageIcon::INFORMATION);
}

void ShowInformation(SetupWindows& windows, std::string_view text) {
  windows.ShowBox(text, "Information", MessageIcon::INFORMATION);
}

void ShowError(SetupWindows& windows, std::string_view text, MessageIcon icon) {
  windows.ShowBox(text, "Error!", icon);
}

void ShowCopyError(SetupWindows& windows, std::string_view text, std::string_view path) {
  // The view is copied into a string that can grow: "Cannot write" and "C:\A.TXT" give "Cannot
  // write-C:\A.TXT", with no spaces around the dash.
  windows.ShowBox(std::string(text).append("-").append(path), "Error", MessageIcon::WARNING);
}

bool AskSelect(SetupWindows& windows, std::string_view text) {
  return windows.Ask(text, "Select", MessageIcon::QUESTION, MessageButtons::OK_CANCEL);
}

}  // namespace kavalon::setup
