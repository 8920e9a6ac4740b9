// Where the engine's words go: the scan screen, while one is open, and the report.
#pragma once

#include <memory>

#include "dos_scanner/report/report_file.h"
#include "dos_scanner/scan/scan_screen.h"
#include "dos_scanner/scan/scan_statistics.h"
#include "engine/host.h"

namespace kavalon::tarnby {

// Refers to objects that it does not own, so the interface, report, scan state and statistics must
// all outlive it. The one thing it owns is the screen.
class ScanOutput : public OutputOperations {
 public:
  ScanOutput(TextUi& ui, const Dos& dos, ReportFile& report, ScanState& scan,
             const ScanStatistics& statistics)
      : ui_(ui), dos_(dos), report_(report), scan_(scan), statistics_(statistics) {}

  bool OpenScanWindows();
  // Destroying the screen closes its windows; a second call finds nothing to close and does no
  // harm.
  void CloseScanWindows() { screen_.reset(); }
  // Only between those two.
  ScanScreen& Screen() { return *screen_; }

  void WindowPrintf(std::string_view text, TextStyle style) override;
  void WindowPrintPath(std::string_view path) override;
  void WindowPrintLine(std::string_view line) override;
  void ShowScanHeading(int row, std::string_view text) override;
  void ShowScanStatistics() override;
  void TextMessageBox(std::string_view text) override;
  void ReportPrintf(std::string_view line) override;
  void ReportPrintfWithPath(std::string_view path, std::string_view line) override;

 private:
  TextUi& ui_;
  const Dos& dos_;
  ReportFile& report_;
  ScanState& scan_;
  const ScanStatistics& statistics_;
  // Null until OpenScanWindows succeeds and again after CloseScanWindows, which is why Screen may
  // be called only in between.
  std::unique_ptr<ScanScreen> screen_;
};

}  // namespace kavalon::tarnby
