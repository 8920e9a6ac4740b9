/*
 * Builds the menu bar and runs the chosen rows until the user leaves. Each builder returns rows
 * that pair a menu item with an action; AddPullDown numbers them, puts the items into bar_ and
 * files the actions under the same numbers in actions_. Run then only has to look up the command
 * that the bar returns. The actions work on the settings, scanner and monitor shared through the
 * references in MainMenu, so a change made in one dialog is there for the next row chosen.
 */
#include "dos_scanner/menu/main_menu.h"

#include <utility>

#include "base/text.h"
#include "dos_scanner/dialogs/configure_dialogs.h"
#include "dos_scanner/dialogs/monitor_dialogs.h"
#include "dos_scanner/dialogs/selection_dialogs.h"
#include "dos_scanner/menu/about_box.h"
#include "dos_scanner/settings/ini_file.h"
#include "dos_scanner/system/drives.h"
#include "dos_scanner/viewers/log_viewer.h"
#include "dos_scanner/viewers/text_viewer.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

// Given to a separator as well as to rows, so that a divider goes together with the rows it sets
// apart and no two dividers meet when the monitor is absent.
constexpr bool NEEDS_MONITOR = true;

}  // namespace

MainMenu::MainMenu(const ProgramContext& program, Scanner& scanner, DosMonitor& dosMonitor,
                   bool monitorInstalled)
    : program_(program), ui_(program.ui), scanner_(scanner), dosMonitor_(dosMonitor) {
  AddPullDown(" Scan ", ScanRows(), monitorInstalled);
  AddPullDown(" Configure ", ConfigureRows(), monitorInstalled);
  AddPullDown(" View ", ViewRows(), monitorInstalled);
  AddPullDown(" Help ", HelpRows(), monitorInstalled);
}

// Exit only sets a flag; Run tests it before it would show the bar again.
std::vector<MainMenu::Row> MainMenu::ScanRows() {
  return {
      {{" Drive          ", "Scan drive \xB3", 1}, [this] { ScanChosenPath(false); }},
      {{" Directory", "Scan directory \xB3", 3}, [this] { ScanChosenPath(true); }},
      Separator(),
      {{" File", "Scan a file \xB3", 1}, [this] { ScanTypedFiles(); }},
      Separator(),
      {{" Exit", "Exit Tarnby \xB3", 2}, [this] { exitChosen_ = true; }},
  };
}

std::vector<MainMenu::Row> MainMenu::ConfigureRows() {
  // Turns a dialog function into a row's action. The dialog is copied into the inner lambda,
  // because the parameter is gone by the time the row is chosen.
  const auto edit = [this](auto dialog) { return [this, dialog] { dialog(ui_, program_.settings); }; };
  return {
      {{" Scan and report        ", "Scan and report configurations \xB3", 1}, edit(ScanOptionsDialog)},
      {{" Scheduled scan", "Automated scan configurations \xB3", 5}, edit(ScheduleOptionsDialog)},
      Separator(),
      {{" Files to be scanned", "Files to be included in scanning \xB3", 1}, edit(FilesToScanDialog)},
      {{" Files to be skipped", "File specifications to be skipped from scanning \xB3", 14},
       edit(FilesToSkipDialog)},
      Separator(NEEDS_MONITOR),
      {{" On-line virus control", "On-line virus control configurations \xB3", 1},
       [this] { OnlineMonitoringDialog(ui_, program_.monitorConfiguration, dosMonitor_); },
       NEEDS_MONITOR},
      {{" Compatibility settings", "Compatibility settings for programs \xB3", 1},
       [this] { CompatibilityDialog(ui_, program_.dos, program_.monitorConfiguration, dosMonitor_); },
       NEEDS_MONITOR},
      Separator(),
      {{" Save configurations", "Save configurations \xB3", 3}, [this] { SaveConfigurations(); }},
  };
}

std::vector<MainMenu::Row> MainMenu::ViewRows() {
  return {
      {{" Previous scan report          ", "View the last scan report \xB3", 1},
       [this] { ViewPreviousReport(); }},
      {{" Full scan report", "View scan report \xB3", 1}, [this] { ViewReport("FullReport", 0); }},
      Separator(),
      {{" On-line virus controller log", "View On-line virus controller log information \xB3", 1},
       [this] { ViewLog(); },
       NEEDS_MONITOR},
      Separator(NEEDS_MONITOR),
      {{" C:\\Config.Sys", "View C:\\CONFIG.SYS file \xB3", 11}, [this] { ViewFile("C:\\CONFIG.SYS"); }},
      {{" C:\\Autoexec.Bat", "View C:\\AUTOEXEC.BAT file \xB3", 13},
       [this] { ViewFile("C:\\AUTOEXEC.BAT"); }},
      Separator(),
      {{" Any file", "View any file \xB3", 1}, [this] { ViewTypedFile(); }},
  };
}

std::vector<MainMenu::Row> MainMenu::HelpRows() {
  return {
      {{" Index         ", "Index of the entire help \xB3", 1}, [this] { ShowHelp(ui_, HELP_INDEX); }},
      {{" About", "About Tarnby \xB3", 1}, [this] { ShowAboutBox(ui_); }},
  };
}

// A row's command follows from its place, so the monitor's rows move those after them.
void MainMenu::AddPullDown(const char* title, const std::vector<Row>& rows, bool monitorInstalled) {
  // The new entry is counted at once, so titles number from 1, and the first row of the second
  // title gets 2 * MENU_COMMANDS_PER_TITLE + 1. A title may hold at most MENU_COMMANDS_PER_TITLE
  // rows, or its commands would run into those of the next. The reference lasts only until another
  // entry is added to the bar.
  std::vector<MenuItem>& items = bar_.entries.emplace_back(MenuBarEntry{title}).items;
  for (const Row& row : rows) {
    if (row.needsMonitor && !monitorInstalled) continue;
    items.push_back(row.item);
    const auto command =
        static_cast<MenuCommand>(bar_.entries.size() * MENU_COMMANDS_PER_TITLE + items.size());
    // Separators take up a number but have no action, so Run finds nothing to call for them.
    if (row.action) actions_[command] = row.action;
  }
}

void MainMenu::Run() {
  while (!exitChosen_ && !ui_.console.Interrupted()) {
    // The exchange clears the request as it is read, so one request shows the report once. The
    // loop then starts over, which tests for an interruption before the menu returns.
    if (std::exchange(scanner_.viewReportRequested, false)) {
      ViewPreviousReport();
      continue;
    }
    ui_.display.statusAttribute = ui_.colours.pullDown.statusRowAttribute;
    const MenuCommand command = RunMenuBar(ui_, bar_);
    // The pull-down is closed before the action runs, so that dialogs and viewers do not open over
    // it.
    ClosePullDown(bar_);
    if (command == NO_MENU_COMMAND) return;
    if (const auto action = actions_.find(command); action != actions_.end()) action->second();
  }
}

void MainMenu::ScanChosenPath(bool browseDirectories) {
  Dos& dos = program_.dos;
  std::string path;
  // Holds `path` by reference and so tests what the dialog has just put there. A cancelled dialog
  // or a directory that does not exist ends the command without a scan.
  const auto chosen = [&](DialogResult result) {
    return result == DIALOG_OK && IsExistingDirectory(dos, path);
  };
  if (!chosen(DriveSelectDialog(ui_, dos, path))) return;
  // The directory dialog receives the path that the drive dialog filled in, so the drive has to be
  // chosen first.
  if (browseDirectories && !chosen(DirectorySelectDialog(ui_, dos, path))) return;
  scanner_.Scan({path});
}

void MainMenu::ScanTypedFiles() {
  if (const auto text = AskFileName(ui_, " File specification to scan ", "ScanFile"))
    scanner_.ScanFileSpec(*text);
}

void MainMenu::SaveConfigurations() {
  // Both results are fetched before they are combined; joined in one && expression, a failure here
  // would keep the INI file from being written.
  const bool monitorSaved = SaveMonitorConfiguration(program_.dos, program_.monitorConfiguration);
  const bool scannerSaved =
      WriteIniFile(program_.dos, program_.paths.iniFilePath, program_.settings, ui_.clock.LocalTime().date);
  const char* const result = monitorSaved && scannerSaved ? "    Configuration successfully saved !   "
                                                          : "    Error saving configuration!   ";
  const HelpContext help(ui_, "SaveConfig");
  TextMessageBox(ui_, {.row = 10, .messageLines = {result}, .messageButtons = {OK_BUTTON, HELP_BUTTON}});
}

// The start is looked up each time the row is chosen, since a scan in between may have moved it.
// It is 0, the top of the file, when no earlier part is found.
void MainMenu::ViewPreviousReport() { ViewReport("PreviousReport", program_.report.PreviousReportStart()); }

void MainMenu::ViewReport(std::string_view helpContext, int32_t startOffset) {
  const std::string& path = program_.report.GetReportPath();
  // The help context is a named local so that it lasts as long as the viewer runs.
  const HelpContext help(ui_, helpContext);
  // Failing that, a report of its name in the current directory is shown.
  ViewTextFile(ui_, program_.dos, PathExists(program_.dos, path) ? path : program_.settings.reportFileName,
               startOffset);
}

void MainMenu::ViewLog() {
  const HelpContext help(ui_, "VirusLog");
  ViewMonitorLog(ui_, program_.dos, program_.monitorConfiguration.monitorSettingsRecord.logFileName,
                 program_.paths.tempFilePath);
}

void MainMenu::ViewFile(std::string_view path) {
  const HelpContext help(ui_, "AnyFile");
  ViewTextFile(ui_, program_.dos, path);
}

void MainMenu::ViewTypedFile() {
  // No answer means no viewer. Blanks typed around the name are trimmed, as they would otherwise
  // count as part of the path.
  if (const auto path = AskFileName(ui_, " File name to view ", "AnyFile")) ViewFile(Trim(*path));
}

}  // namespace kavalon::tarnby
