// A dialog on the real terminal, for the tests to drive. It prints how the dialog ended.
#include <cstdlib>
#include <string>

#include "base/format.h"
#include "platform/console/terminal_console.h"
#include "textui/controls/dialog_loop.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

// Returns one line with the way the dialog ended, the path and both check marks, which is what the
// terminal tests look for.
std::string RunSampleDialog(TextUi& ui) {
  const TextWindow window = OpenTextWindow(ui, {5, 10, 12, 60}, ui.colours.dialog, " Sample ");
  InputField path = {.row = 2, .column = 3, .length = 40, .label = "Path: "};
  CheckGroup options = {.items = {{"Cure", 5, 5}, {"Report", 6, 5}}, .caption = " Options "};
  ButtonGroup buttons = {.row = 9,
                         .column = 5,
                         .entries = {{0, 0, OK_BUTTON}, {0, 14, CANCEL_BUTTON}, {0, 28, ABORT_BUTTON}},
                         .colours = ui.colours.dialogButtons};
  Dialog dialog = {*window, {&path, &options, &buttons}};
  const bool accepted = RunDialog(dialog, [&](const DialogEvent& event) {
    // Exits from inside the dialog loop. std::exit destroys no local objects, neither the window
    // nor main's console, so putting the terminal back cannot depend on their destructors here.
    if (event.action == DialogAction::BUTTON && buttons.entries[event.item].text == ABORT_BUTTON)
      std::exit(3);
    return DialogVerdict::AS_USUAL;
  });
  // The interrupt is asked about first, because it reaches the dialog as an Esc and would
  // otherwise be reported as a plain cancel.
  const char* end = ui.console.Interrupted() ? "interrupted" : accepted ? "accepted" : "cancelled";
  return Format("%s [%s] cure=%d report=%d\n", end, path.text.c_str(), options.items[0].state,
                options.items[1].state);
}

}  // namespace
}  // namespace kavalon

int main() {
  using namespace kavalon;
  const std::unique_ptr<Console> console = OpenTerminalConsole();
  // Written before the dialog takes the screen, so that a test can see whether the earlier text
  // comes back afterwards.
  console->WriteText("before the dialog\n");
  const SystemClock clock;
  TextUi ui(*console, clock);
  InitVideo(ui, DisplayAdapter::VGA);
  ApplyColourScheme(ui);
  LoadGlyphSet(ui);
  MouseInstall(ui);
  ClearScreen(ui, ui.colours.background);
  // The argument is worked out first, so the dialog's window is already destroyed when the line is
  // printed.
  console->WriteText(RunSampleDialog(ui));
}
