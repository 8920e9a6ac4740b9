// Mirrow's one window. Each command runs a modal dialog and returns when that closes.
#pragma once

#include <QMainWindow>
#include <string>

#include "win_scanner/ui/configure/property_sheet.h"
#include "win_scanner/ui/scan/manual_scan.h"
#include "win_scanner/ui/view/online_window.h"

namespace kavalon::mirrow {

class CMainFrame : public QMainWindow {
 public:
  CMainFrame(const Package& package, Configuration& configuration, Scanner& scanner, MonitorLink& monitor);

  // False when the scan was interrupted.
  bool OpenScanWindow(ScanRequest request);

 private:
  void OnCommand(CommandId command);
  void ScanDrive();
  void ScanDirectory();
  void Configure(SheetPage firstPage);
  void SaveConfigurations();
  void ViewOnlineScanning();
  void View(std::string path, HelpContext help);
  void ShowHelpContents();

  const Package& package_;
  Configuration& configuration_;
  Scanner& scanner_;
  MonitorLink& monitor_;
  OnlineCounters onlineCounters_;
};

// Tells in a box, and in the report, the files that the drives have put back as they were before an
// unfinished change since they were last asked. A scan tells its own; this is for what else reaches a drive:
// the start, a picker that lists drives and directories and is then cancelled, a file that is viewed.
void WarnOfRestoredFiles(QWidget* owner, Scanner& scanner);

}  // namespace kavalon::mirrow
