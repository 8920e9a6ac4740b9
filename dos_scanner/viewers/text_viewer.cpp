/*
 * Shows a text file in a scrolling list over the full width of the screen, with the current line's
 * number in the status line. The lines are read into memory before the window opens, so the dialog
 * works without the file. An unopened file leads to a message box and no viewer.
 */
#include "dos_scanner/viewers/text_viewer.h"

#include "base/dos_path.h"
#include "base/format.h"
#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/viewers/text_lines.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

constexpr int VISIBLE_ROWS = 15;

std::optional<std::vector<std::string>> OpenFileForViewing(TextUi& ui, Dos& dos, std::string_view path,
                                                           int32_t startOffset) {
  if (const DosFile file(dos, path, FileAccess::READ); file) return ReadViewerLines(file, startOffset);
  // The context has to stay alive while the message box runs, since the box has a Help button.
  const HelpContext help(ui, "FileOpenError");
  TextMessageBox(ui, {.messageLines = {"  Unable to open file ! ", "Operation cancelled"},
                      .messageButtons = {OK_BUTTON, HELP_BUTTON}});
  return std::nullopt;
}

}  // namespace

void ViewTextFile(TextUi& ui, Dos& dos, std::string_view path, int32_t startOffset) {
  const std::optional<std::vector<std::string>> lines = OpenFileForViewing(ui, dos, path, startOffset);
  if (!lines) return;
  const uint8_t background = ui.colours.background;
  const TextWindow window = OpenTextWindow(
      ui, {1, 0, 23, 80},
      {.colours = {background, background, background, background}, .frameStyle = FRAME_BLANK});
  if (!window) return;

  // The list is as wide as the longest line that ReadTextLine returns, so no line is cut.
  PickList list = DialogList(*window, 2, 4, VISIBLE_ROWS, VIEWED_LINE_WIDTH);
  list.title = ' ' + ShortenPath(path, 48) + ' ';
  list.listSaveUnder = false;
  list.changeHook = [&ui](const PickList& moved) {
    ShowStatusLine(ui, Format("> Line : %4d", moved.currentItem));
  };
  SetListItems(list, *lines);
  ButtonGroup buttons = DialogButtons(ui, 20, 7, {{0, 15, "     Ok     "}, {0, 35, "    Help    "}});
  // The shadow keeps its own foreground but takes the window's background, so that it blends into
  // the viewer's colour.
  buttons.colours.shadow = (background & BACKGROUND_MASK) | (buttons.colours.shadow & FOREGROUND_MASK);

  Dialog dialog{*window, {&list, &buttons}};
  RunDialog(dialog, [](DialogEvent& event) {
    if (event.action != DialogAction::CHOOSE) return DialogVerdict::AS_USUAL;
    // Choosing leaves the viewer open with the focus where it was. Other actions take the dialog's
    // usual course.
    event.nextFocus = event.control;
    return DialogVerdict::STAY;
  });
}

}  // namespace kavalon::tarnby
