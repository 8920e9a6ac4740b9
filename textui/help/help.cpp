/*
 * Keeps the help file and the current help context in TextUi::help, and shows or prints topics
 * from there. OpenHelpFile fills that state and PushHelpContext and PopHelpContext change the
 * context. ShowHelp either explains why there is no help or runs the viewer on the current
 * context.
 */
#include "textui/help/help.h"

#include <algorithm>
#include <utility>

#include "textui/controls/message_box.h"
#include "textui/help/help_file.h"
#include "textui/help/help_viewer.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr size_t MOST_SAVED_CONTEXTS = 10;
constexpr int MESSAGE_ROW = 8;
constexpr int REFUSAL_INDENT = 5;

const char* Refusal(const HelpState& help) {
  // Comes first because OpenHelpFile also drops the file when its header is wrong; the next test
  // alone would then report that it could not be opened.
  if (!help.fileValid) return "Not a proper help file.";
  if (!help.file) return "Could not open TARNBY.HLP.";
  return help.helpInUse ? "Help is already in use." : nullptr;
}

}  // namespace

void OpenHelpFile(TextUi& ui, Dos& dos, std::string_view helpFilePath) {
  HelpState& help = ui.help;
  // Replaces the whole state, so the saved contexts, the topic count and an earlier fileValid go
  // back to their defaults too.
  help = {DosFile(dos, helpFilePath, FileAccess::READ)};
  if (!help.file) help.file = DosFile(dos, HELP_FILE_NAME, FileAccess::READ);
  if (!help.file) return;
  if (const std::optional<HelpFileHeader> header = HelpFileHeader::Read(help.file)) {
    help.topicCount = header->topicCount;
  } else {
    help = {.fileValid = false};
  }
}

void CloseHelpFile(TextUi& ui) {
  ui.help.file = {};
  ui.help.topicCount = 0;
}

void PushHelpContext(TextUi& ui, std::string_view topic) {
  HelpContextStack& contexts = ui.help.contexts;
  ui.help.helpButtonsEnabled = true;
  if (contexts.saved.size() < MOST_SAVED_CONTEXTS) contexts.saved.push_back(contexts.current);
  contexts.current = topic;
}

void PopHelpContext(TextUi& ui) {
  HelpContextStack& contexts = ui.help.contexts;
  // The saved context has to be read before pop_back removes it.
  contexts.current = contexts.saved.empty() ? HELP_INDEX : contexts.saved.back();
  if (!contexts.saved.empty()) contexts.saved.pop_back();
}

void ShowHelp(TextUi& ui) {
  if (const char* refusal = Refusal(ui.help)) return HelpMessage(ui, refusal, REFUSAL_INDENT, false);
  // Makes Refusal turn down a second call that comes while the viewer is running.
  ui.help.helpInUse = true;
  RunHelpViewer(ui, ui.help.contexts.current);
  ui.help.helpInUse = false;
  // The Esc that closed the viewer is not for the dialog below.
  ui.keyboard.lastKey = NO_KEY;
}

void ShowHelp(TextUi& ui, std::string_view topic) {
  const HelpContext context(ui, topic);
  ShowHelp(ui);
}

void HelpMessage(TextUi& ui, std::string_view text, int indent, bool withHelpButton) {
  // The text "Help is already in use." has 23 characters, so an indent of 5 makes a line of 33. A
  // negative indent counts as 0.
  const std::string margin(std::max(indent, 0), ' ');
  MessageBoxSpec box = {.row = MESSAGE_ROW, .messageLines = {margin + std::string(text) + margin}};
  if (withHelpButton) box.messageButtons.emplace_back(HELP_BUTTON);
  // The flag is shared with other boxes, so it is changed for this box only and its old value is
  // put back afterwards.
  const bool wereEnabled = std::exchange(ui.help.helpButtonsEnabled, withHelpButton);
  TextMessageBox(ui, box);
  ui.help.helpButtonsEnabled = wereEnabled;
}

void PrintHelpTopic(TextUi& ui, std::string_view topic, int& linesPerPage, const HelpPrinter& printer) {
  // Loading comes before the question, so the user is not asked about a topic that cannot be
  // printed.
  const std::optional<HelpPage> page = LoadHelpTopic(ui, topic);
  if (!page) return;
  const int answer = printer.pageSettingDialog("Number of lines per page : ", linesPerPage);
  if (answer <= 0) return;
  linesPerPage = answer;
  printer.writeListing(page->title, page->lines);
}

}  // namespace kavalon
