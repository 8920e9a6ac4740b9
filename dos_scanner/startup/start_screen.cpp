#include "dos_scanner/startup/start_screen.h"

#include "textui/controls/message_box.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

constexpr uint8_t BRIGHT_ATTRIBUTE = 0x0F;

void ShowInitializing(TextUi& ui) {
  constexpr std::string_view TEXT = "Initializing Environment... Please Wait...";
  ClearScreen(ui, NORMAL_ATTRIBUTE);
  DrawFrame(ui, {0, 0, SCREEN_ROWS, SCREEN_COLUMNS}, FRAME_SINGLE, NORMAL_ATTRIBUTE);
  WriteScreenText(ui, SCREEN_COLUMNS / 2 - TEXT.size() / 2, 12, TEXT, BRIGHT_ATTRIBUTE);
}

TextWindow OpenStatusBox(TextUi& ui, int height, int width) {
  return OpenTextWindow(ui, {10, SCREEN_COLUMNS / 2 - width / 2, height, width}, ui.colours.dialog);
}

}  // namespace

void PrepareDisplay(TextUi& ui, DisplayAdapter adapter, const CommandLine& commandLine, bool underWindows) {
  DisplayState& display = ui.display;
  ui.windows.openEffectMode = OPEN_EXPLODING;
  const bool colour = InitVideo(ui, adapter, !commandLine.autoInstallMode);
  if (commandLine.cgaColours && colour) display.displayClass = DISPLAY_COLOUR;
  // A terminal that shows light and dark alone is a black-and-white screen, on which every highlight stays
  // visible in the colour scheme's column for one.
  if (commandLine.blackAndWhite || !ui.console.ShowsColour()) display.displayClass = DISPLAY_MONO;
  display.isColourDisplay = display.displayClass != DISPLAY_MONO;

  ShowInitializing(ui);
  ApplyColourScheme(ui);
  if (underWindows && display.displayClass == DISPLAY_VGA) display.displayClass = DISPLAY_COLOUR;
  if (display.displayClass == DISPLAY_VGA) {
    LoadGlyphSet(ui);
    MouseInstall(ui);
  } else {
    MouseInstallButtonHandler(ui);
  }
}

bool WarnOfWindows(TextUi& ui, bool windows95Edition) {
  const char* const advice = windows95Edition ? "You are advised to run MIRROW.EXE under Windows."
                                              : "You are advised to run PELLOW.EXE under Windows.";
  const MessageBoxSpec warning = {
      .row = 3,
      .messageLines = {"Windows is running in the background.", advice, "Continue any way ? "},
      .messageButtons = {"   Yes   ", "   No   "}};
  return TextMessageBox(ui, warning) == 0;
}

void ShowTitleScreen(TextUi& ui) {
  ClearScreen(ui, ui.colours.background);
  WriteCentredRow(ui, "Kavalon Anti-Virus Software - Tarnby Ver 6.0", 0, ui.colours.titleRow);
}

StatusBox::StatusBox(TextUi& ui, std::string_view text) : statusBox_(OpenStatusBox(ui, 5, 35)) {
  ShowStatusBoxLines(text);
}

void StatusBox::ShowStatusBoxLines(std::string_view text) {
  if (!statusBox_) return;
  FillWindow(*statusBox_);
  WindowPrintCentred(*statusBox_, (statusBox_->innerHeight + 1) / 2 + 1, text);
  statusBox_->ui.console.PaintIfDue();
}

}  // namespace kavalon::tarnby
