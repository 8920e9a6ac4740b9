// The screen of a running scan: the directory tree, the files, the counts, the findings and the buttons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos_scanner/scan/scan_buttons.h"
#include "dos_scanner/scan/scan_statistics.h"
#include "platform/dos/directory_walk.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

// The full path of a file in the current directory, or a path as it is, shortened to fit the window.
void WindowPrintPath(WindowRecord& window, uint8_t attribute, const Dos& dos, std::string_view name);
// On a row of its own, and where it is wider than the window broken between words, each further row
// indented as the first. A word wider than a row wraps where the row ends, as every line of the window does.
void WindowPrintLine(WindowRecord& window, uint8_t attribute, std::string_view line);

// Its windows are open for as long as it lives.
class ScanScreen {
 public:
  // None when memory is short.
  static std::unique_ptr<ScanScreen> Open(TextUi& ui);

  // The upper left window, which holds the tree.
  WindowRecord& ProgressWindow() { return *scanProgressWindow_; }
  // The lower right window, which holds the findings.
  WindowRecord& ScanWindow() { return *scanWindow_; }
  ScanButtons& Buttons() { return *buttons_; }

  void ClearProgressWindow();
  // On the path line, and as the next line of the tree.
  void ShowCurrentPath(const WalkedDirectory& directory);
  void ShowFileName(std::string_view name);
  // Called for every file, so it writes only what has changed.
  void ShowScanStatistics(const ScanStatistics::Counts& counts, std::string_view lastVirus);

 private:
  explicit ScanScreen(TextUi& ui) : ui_(ui) {}

  bool OpenWindows();
  void DrawLines();
  void DrawStatisticsLabels();

  TextUi& ui_;
  // The frame saves the screen for all of them, and closes last.
  TextWindow frame_;
  TextWindow scanProgressWindow_;
  TextWindow fileWindow_;
  TextWindow statisticsWindow_;
  TextWindow scanWindow_;
  TextWindow pathLine_;
  std::optional<ScanButtons> buttons_;

  // For each level of the tree above the last line: a vertical line, or a blank after the last sibling.
  std::string connectors_;
  std::optional<ScanStatistics::Counts> shownCounts_;
  std::string shownVirus_;
};

}  // namespace kavalon::tarnby
