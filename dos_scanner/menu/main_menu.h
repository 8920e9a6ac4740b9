// The menu bar, and what each of its rows does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos_scanner/scan/scanner.h"
#include "dos_scanner/startup/program_context.h"
#include "dos_scanner/system/monitors.h"
#include "textui/lists/menu_bar.h"

namespace kavalon::tarnby {

// Owns the bar and the actions behind its rows, but only refers to the context, scanner and
// monitor, which must outlive it.
class MainMenu {
 public:
  // With `monitorInstalled` the DOS resident monitor's rows are offered too.
  MainMenu(const ProgramContext& program, Scanner& scanner, DosMonitor& dosMonitor, bool monitorInstalled);
  // The actions capture `this`, so those in a copy would still work on the object copied from.
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // Until Exit, Esc or an interruption.
  void Run();

 private:
  // AddPullDown splits a row up: `item` goes to the bar, `action` to actions_. An empty action
  // marks a row that does nothing, such as a separator.
  struct Row {
    MenuItem item;
    std::function<void()> action;
    bool needsMonitor = false;
  };

  static Row Separator(bool needsMonitor = false) { return {{MENU_SEPARATOR}, {}, needsMonitor}; }
  std::vector<Row> ScanRows();
  std::vector<Row> ConfigureRows();
  std::vector<Row> ViewRows();
  std::vector<Row> HelpRows();
  void AddPullDown(const char* title, const std::vector<Row>& rows, bool monitorInstalled);

  void ScanChosenPath(bool browseDirectories);
  void ScanTypedFiles();
  void SaveConfigurations();
  void ViewPreviousReport();
  void ViewReport(std::string_view helpContext, int32_t startOffset);
  void ViewLog();
  void ViewFile(std::string_view path);
  void ViewTypedFile();

  const ProgramContext& program_;
  TextUi& ui_;
  Scanner& scanner_;
  DosMonitor& dosMonitor_;
  MenuBar bar_ = {.row = 1, .firstColumn = 3, .gap = 4};
  // Keyed by the number that AddPullDown derives from a row's title and place.
  std::map<MenuCommand, std::function<void()>> actions_;
  // Never set back, so a further call of Run would return at once.
  bool exitChosen_ = false;
};

}  // namespace kavalon::tarnby
