/*
 * Describes the commands as tables and builds both the pull-down menus and the toolbar from them
 * in one pass. Each menu function returns its groups of commands; AddCommands walks the menus in
 * order, and AddMenu adds every command to its menu and, where the command has a toolbar number, a
 * second action to the toolbar. Both actions call the same callback with the menu number, so the
 * receiver needs no cases for toolbar numbers.
 */
#include "win_scanner/ui/frame/commands.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <vector>

#include "platform/desktop/controls.h"

namespace kavalon::mirrow {
namespace {

// The defaults let an entry stop after its prompt: toolId then stays ID_NONE and the command
// appears in the menu only.
struct Command {
  CommandId id = ID_NONE;
  const char* text = nullptr;
  const char* prompt = nullptr;
  // For those that the toolbar has too.
  CommandId toolId = ID_NONE;
  const char* toolTip = nullptr;
  Picture picture;
};

// In the menu a line parts the groups; on the toolbar a gap parts the menus.
struct Menu {
  const char* title;
  std::vector<std::vector<Command>> groups;
};

using enum Glyph;

// clang-format off
Menu ScanMenu() {
  // Each inner pair of braces is a group. Drive and Directory form the first and Exit the second,
  // so a single line parts them in the menu.
  return {"&Scan", {
      {{ID_SCAN_DRIVE, "&Drive", "Scan a drive",
        ID_TOOL_SCAN_DRIVE, "Scan drive", {HARD_DISK, LENS_BADGE}},
       {ID_SCAN_DIRECTORY, "Direc&tory", "Scan a directory",
        ID_TOOL_SCAN_DIRECTORY, "Scan directory", {FOLDER, LENS_BADGE}}},
      {{ID_EXIT, "E&xit", "Close this program",
        ID_TOOL_EXIT, "Exit", {DOOR}}}}};
}

Menu ConfigureMenu() {
  return {"&Configure", {
      {{ID_CONFIGURE_REPORT, "&Scan  and  Report", "Configure the scan & report options",
        ID_TOOL_CONFIGURE_REPORT, "Scan and report options", {PAGE, GEAR_BADGE}},
       {ID_CONFIGURE_FILES, "Files to be Sca&nned", "Set the types of files to be scanned",
        ID_TOOL_CONFIGURE_FILES, "Files to scan", {PAGES, PLUS_BADGE}},
       {ID_CONFIGURE_SKIPS, "Files/Directories to be S&kipped", "Set the files/directories to be skipped",
        ID_TOOL_CONFIGURE_SKIPS, "Files to skip", {FOLDER, BARRED_BADGE}},
       {ID_CONFIGURE_ONLINE, "&Online Scanning", "Configure the online scanning options",
        ID_TOOL_CONFIGURE_ONLINE, "Online scanning options", {SHIELD, GEAR_BADGE}}},
      {{ID_SAVE_CONFIGURATIONS, "Save &Configurations", "Save the configurations",
        ID_TOOL_SAVE_CONFIGURATIONS, "Save configurations", {FLOPPY_DISK}}}}};
}

Menu ViewMenu() {
  // Three of these eight commands have toolbar buttons. The full report, the three .Ini files and
  // Any File end after the prompt and so stay in the menu.
  return {"&View", {
      {{ID_VIEW_ONLINE, "&Online Scanning", "View Online scanning window",
        ID_TOOL_VIEW_ONLINE, "Online scanning window", {SCREEN}}},
      {{ID_VIEW_LAST_REPORT, "&Last Scan Report", "View previous scan report",
        ID_TOOL_VIEW_LAST_REPORT, "Last scan report", {PAGE}},
       {ID_VIEW_FULL_REPORT, "&Full Scan Report", "View full scan report"},
       {ID_VIEW_ONLINE_REPORT, "O&nline Scan Report", "View the online scan report",
        ID_TOOL_VIEW_ONLINE_REPORT, "Online scan report", {PAGE, SHIELD_BADGE}}},
      {{ID_VIEW_MIRROW_INI, "&Mirrow.Ini", "View the Mirrow configuration file"},
       {ID_VIEW_OSTREL_INI, "&Ostrel.Ini", "View the Ostrel configuration file"},
       {ID_VIEW_SYSTEM_INI, "&System.Ini", "View the System.Ini"}},
      {{ID_VIEW_ANY_FILE, "&Any File", "View any file"}}}};
}

Menu HelpMenu() {
  return {"&Help", {
      {{ID_HELP_CONTENTS, "&Contents", "Display the table of contents",
        ID_TOOL_HELP_CONTENTS, "Help contents", {BOOK}}},
      {{ID_ABOUT, "&About Kavalon", "About this program",
        ID_TOOL_ABOUT, "About Kavalon", {INFORMATION}}}}};
}
// clang-format on

QAction* AddAction(QWidget& holder, CommandId id, const Command& command,
                   const std::function<void(CommandId)>& onCommand) {
  // The holder owns the new action. The id passed in is the action's own, which differs between
  // menu and toolbar.
  QAction* action = WithId(id, holder.addAction(command.text));
  action->setStatusTip(command.prompt);
  // The callback and the number are copied into the handler, because the tables are temporaries
  // that are gone once AddCommands returns. A click on ID_TOOL_EXIT therefore reports ID_EXIT.
  QObject::connect(action, &QAction::triggered, [onCommand, menuId = command.id] { onCommand(menuId); });
  return action;
}

void AddMenu(QMenuBar& menuBar, QToolBar& toolBar, const Menu& menu,
             const std::function<void(CommandId)>& onCommand) {
  QMenu* pullDown = menuBar.addMenu(menu.title);
  // The toolbar is empty only for the first menu, so four menus give three gaps and none at the
  // edge.
  if (!toolBar.actions().isEmpty()) toolBar.addSeparator();
  for (const std::vector<Command>& group : menu.groups) {
    // The same test keeps a line from standing above the first group.
    if (!pullDown->isEmpty()) pullDown->addSeparator();
    for (const Command& command : group) {
      AddAction(*pullDown, command.id, command, onCommand);
      if (command.toolId == ID_NONE) continue;
      QAction* tool = AddAction(toolBar, command.toolId, command, onCommand);
      tool->setToolTip(command.toolTip);
      tool->setIcon(IconOf(command.picture));
    }
  }
}

}  // namespace

void AddCommands(QMainWindow& frame, const std::function<void(CommandId)>& onCommand) {
  QToolBar* toolBar = frame.addToolBar("Toolbar");
  toolBar->setMovable(false);
  toolBar->setIconSize({GLYPH_PIXELS, GLYPH_PIXELS});
  // Qt would offer to hide the toolbar.
  frame.setContextMenuPolicy(Qt::NoContextMenu);
  // The order of this list is the order of both the menu bar and the toolbar.
  for (const Menu& menu : {ScanMenu(), ConfigureMenu(), ViewMenu(), HelpMenu()}) {
    AddMenu(*frame.menuBar(), *toolBar, menu, onCommand);
  }
}

}  // namespace kavalon::mirrow
