/*
 * Puts the engine's questions to the user in message boxes and turns the button chosen into an
 * answer. The AskVaccinate methods for files and for sectors share one function, which decides
 * from the settings whether a box appears at all. For a named finding, ConfirmNamedCure first
 * announces it and then asks. What was found and done is left in the engine's scan state, and a
 * refusal in cureRefused.
 */
#include "dos_scanner/scan/cure_prompts.h"

#include "base/dos_path.h"
#include "engine/scan/file_scan.h"
#include "hosting/overwritten_files.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

constexpr const char* VACCINATE_BUTTON = "   Vaccinate   ";
constexpr const char* WIDE_HELP_BUTTON = "      Help     ";
constexpr int PROMPT_PATH_WIDTH = 70;

}  // namespace

bool AskVaccinate(TextUi& ui, Engine& engine, const std::vector<std::string>& messageLines,
                  const char* cureButton) {
  engine.output.ShowScanStatistics();
  const bool cureViruses = engine.settings.cureViruses;
  // With prompting off, the cure setting alone is the answer.
  if (!engine.settings.promptBeforeAction) return cureViruses;

  MessageBoxSpec box = {.messageLines = messageLines,
                        .messageButtons = {"      Ok       ", WIDE_HELP_BUTTON}};
  if (cureViruses) box.messageButtons = {cureButton, "     Skip!     ", WIDE_HELP_BUTTON};
  const HelpContext help(ui, "Vaccination");
  // The first button is the cure, or Ok when curing is off. In that case the box only informs, and
  // cureViruses keeps Ok from counting as consent.
  return TextMessageBox(ui, box) == 0 && cureViruses;
}

bool FilePrompts::ReportVirusFound(std::string_view path, uint16_t virusNumber) {
  // The qualified name is needed: without it, lookup would find this method instead of the
  // engine's function.
  return kavalon::ReportVirusFound(engine_, path, virusNumber);
}

bool FilePrompts::AskVaccinate(std::string_view path, std::string_view finding) {
  const char* cureButton = VACCINATE_BUTTON;
  if (engine_.macro.macroScanState) cureButton = "     Remove    ";
  // This comes after the macro test so that converting a template wins when both hold, as in
  // AnnounceNamedFinding.
  if (IsTemplateToConvert()) cureButton = "    Convert    ";
  const std::string shownPath =
      ShortenPath(dos_.FullPath(path).value_or(std::string(path)), PROMPT_PATH_WIDTH);
  // With curing off in the settings, cureRefused becomes true even if no box was shown.
  cureRefused = !tarnby::AskVaccinate(ui_, engine_, {shownPath, std::string(finding)}, cureButton);
  return !cureRefused;
}

bool FilePrompts::ConfirmNamedCure(std::string_view virusName) {
  // Set before the question, so it holds even when the cure is refused.
  engine_.scan.fileInfected = true;
  return AskVaccinate(engine_.scan.scanFileName, AnnounceNamedFinding(virusName));
}

// The first case that holds decides: template, macros, then named virus. In the first two, the
// text is a question only if curing is on, as the box otherwise offers just Ok and help.
std::string FilePrompts::AnnounceNamedFinding(std::string_view virusName) {
  ScanState& scan = engine_.scan;
  const bool cureViruses = engine_.settings.cureViruses;
  if (IsTemplateToConvert()) {
    scan.currentVirusName = " ";
    PrintPathLine(engine_, scan.scanFileName);
    engine_.output.WindowPrintf("\n  is a template.\n");
    engine_.output.ReportPrintfWithPath(scan.scanFileName, "  is a template");
    return cureViruses ? "Is a template, convert it to document?" : "Is a template!";
  }
  if (engine_.macro.macroScanState) {
    // The macro check has said what it found.
    scan.currentVirusName = "Suspicious Macros";
    return cureViruses ? "Do you want to remove suspicious macros?" : "Found suspicious macros!";
  }
  scan.currentVirusName = std::string(virusName);
  return AnnounceInfection(engine_, scan.scanFileName, scan.currentVirusName);
}

// False means that nothing was done, because the file was left alone or the operation failed, and
// the scan flags then stay as they were.
bool FilePrompts::HandleOverwrittenFile(std::string_view path) {
  const Disposal disposal = AskDisposal();
  const bool deleted = disposal == Disposal::DELETE && engine_.files.HostDeleteFile(path);
  const bool renamed = disposal == Disposal::RENAME && RenameOverwrittenFile(engine_.files, path);
  if (!deleted && !renamed) return false;
  engine_.scan.fileDeleted = deleted;
  engine_.scan.fileRenamed = renamed;
  // The file is no longer under its old name, so there is nothing there to scan again.
  engine_.scan.rescanAfterCure = false;
  return true;
}

FilePrompts::Disposal FilePrompts::AskDisposal() {
  // Without a prompt the file is renamed, so deleting always takes an explicit choice.
  if (!engine_.settings.promptBeforeAction) return Disposal::RENAME;
  const HelpContext help(ui_, "OverwrittenFile");
  // Cleared so that an Esc from before the box cannot pass for an answer to it.
  ui_.keyboard.lastKey = NO_KEY;
  const int choice = TextMessageBox(
      ui_, {.messageLines = {"*** Virus had overwritten the file ***", "Vaccination is not possible "},
            .messageButtons = {"  Delete  ", "  Rename  ", HELP_BUTTON},
            .gap = 3});
  if (choice != NO_BUTTON) return choice == 0 ? Disposal::DELETE : Disposal::RENAME;
  // Esc renames, but only when the user really pressed it.
  const bool pressed =
      ui_.keyboard.lastKey == KEY_ESC && ui_.console.HasTerminal() && !ui_.console.Interrupted();
  // A box that ended in any other way without a button leaves the file alone, and
  // HandleOverwrittenFile then returns false.
  return pressed ? Disposal::RENAME : Disposal::LEAVE;
}

bool BootPrompts::AskVaccinate(const BootInfection& infection) {
  return tarnby::AskVaccinate(ui_, engine_, infection.promptLines, VACCINATE_BUTTON);
}

bool BootPrompts::IsScanCancelled() { return buttons_.ReadScanButtonChoice() == ScanChoice::CANCEL; }

bool BootPrompts::OpenDecryptionWindow(std::string_view title, const std::vector<std::string>& lines) {
  decryptionWindow_ = OpenTextWindow(ui_, {14, CENTRED, 8, 40}, ui_.colours.messageBox, title);
  if (!decryptionWindow_) return false;
  int row = 0;
  // The row goes up before each line is printed, so the first one is on row 1.
  for (const std::string& line : lines) WindowPrintCentred(*decryptionWindow_, ++row, line);
  return true;
}

bool BootPrompts::AskDecryptDisk(const std::vector<std::string>& lines) {
  const HelpContext help(ui_, "Vaccination");
  return TextMessageBox(ui_, {.row = 2,
                              .messageLines = lines,
                              .messageButtons = {YES_BUTTON, NO_THANKS_BUTTON, HELP_BUTTON}}) == 0;
}

void BootPrompts::ShowDecryptionProgress(int row, int column, std::string_view text) {
  // The window is used without a check, so OpenDecryptionWindow must have returned true and the
  // window must still be open.
  WindowWriteAt(*decryptionWindow_, column, row, text, decryptionWindow_->colours.text);
  ui_.console.PaintIfDue();
}

}  // namespace kavalon::tarnby
