// Context-sensitive help.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/help/help_state.h"

namespace kavalon {

struct TextUi;

// Falls back on TARNBY.HLP in the current directory. ShowHelp reports what went wrong.
// The Dos outlives the TextUi, or at least lasts until CloseHelpFile.
void OpenHelpFile(TextUi& ui, Dos& dos, std::string_view helpFilePath);
void CloseHelpFile(TextUi& ui);

// Ten contexts are saved; with none left the context is the index.
void PushHelpContext(TextUi& ui, std::string_view topic);
void PopHelpContext(TextUi& ui);

// Makes a topic the help context for as long as it lives.
class HelpContext {
 public:
  HelpContext(TextUi& ui, std::string_view topic) : ui_(ui) { PushHelpContext(ui, topic); }
  HelpContext(const HelpContext&) = delete;
  HelpContext& operator=(const HelpContext&) = delete;
  ~HelpContext() { PopHelpContext(ui_); }

 private:
  TextUi& ui_;
};

// The viewer, on the current context or on the topic. It returns when the user has closed it.
void ShowHelp(TextUi& ui);
void ShowHelp(TextUi& ui, std::string_view topic);

// A box with one line, which gets `indent` blanks on each side.
void HelpMessage(TextUi& ui, std::string_view text, int indent, bool withHelpButton);

// What printing needs from the program.
struct HelpPrinter {
  // The number entered, or 0.
  std::function<int(std::string_view label, int value)> pageSettingDialog;
  std::function<void(std::string_view title, const std::vector<std::string>& lines)> writeListing;
};

// Asks for the lines per page, keeps the answer and prints the topic, unless the user cancels.
void PrintHelpTopic(TextUi& ui, std::string_view topic, int& linesPerPage, const HelpPrinter& printer);

}  // namespace kavalon
