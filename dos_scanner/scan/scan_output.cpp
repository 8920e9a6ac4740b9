/*
 * Forwards text and counts to the scan screen or to the report. The window methods do nothing
 * while screen_ is null, so callers need not know whether a screen is open, whereas message boxes
 * and report lines work without one.
 */
#include "dos_scanner/scan/scan_output.h"

#include "textui/controls/message_box.h"

namespace kavalon::tarnby {

bool ScanOutput::OpenScanWindows() {
  screen_ = ScanScreen::Open(ui_);
  return screen_ != nullptr;
}

void ScanOutput::WindowPrintf(std::string_view text, TextStyle style) {
  if (!screen_) return;
  WindowRecord& scanWindow = screen_->ScanWindow();
  WindowPrint(scanWindow,
              style == TextStyle::HIGHLIGHT ? scanWindow.colours.highlight : scanWindow.colours.text, text);
}

void ScanOutput::WindowPrintPath(std::string_view path) {
  if (!screen_) return;
  WindowRecord& scanWindow = screen_->ScanWindow();
  // The qualifier is needed, since the member of the same name hides the free function.
  tarnby::WindowPrintPath(scanWindow, scanWindow.colours.text, dos_, path);
}

void ScanOutput::WindowPrintLine(std::string_view line) {
  if (!screen_) return;
  WindowRecord& scanWindow = screen_->ScanWindow();
  tarnby::WindowPrintLine(scanWindow, scanWindow.colours.text, line);
}

void ScanOutput::ShowScanHeading(int row, std::string_view text) {
  if (!screen_) return;
  WindowRecord& window = screen_->ProgressWindow();
  WindowPrintCentredAttr(window, window.colours.highlight, row, text);
}

void ScanOutput::ShowScanStatistics() {
  // The counts come from two places, this scan's statistics and the engine's state, and With joins
  // them in screen order.
  if (screen_) screen_->ShowScanStatistics(statistics_.With(scan_), scan_.currentVirusName);
}

void ScanOutput::TextMessageBox(std::string_view text) {
  kavalon::TextMessageBox(ui_, {.messageLines = {std::string(text)}});
}

void ScanOutput::ReportPrintf(std::string_view line) { report_.ReportPrintf(line); }

void ScanOutput::ReportPrintfWithPath(std::string_view path, std::string_view line) {
  report_.ReportPrintfWithPath(path, line, scan_.pathLineWritten);
}

}  // namespace kavalon::tarnby
