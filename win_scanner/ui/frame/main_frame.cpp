/*
 * Turns each command of the main window into a modal dialog, a file view or a save, working on the
 * configuration, scanner and monitor that it holds by reference. Menu and toolbar clicks arrive in
 * OnCommand, which picks the action and, when that has returned, tells of files the scanner
 * reports as restored. Both scan commands, and a scan asked for from outside, go through
 * OpenScanWindow. The same configuration object is passed to the sheet that edits it, the scan
 * that uses it and the save that writes it.
 */
#include "win_scanner/ui/frame/main_frame.h"

#include <QPainter>
#include <QStatusBar>
#include <utility>

#include "platform/desktop/ansi_text.h"
#include "platform/desktop/help_viewer.h"
#include "platform/desktop/message_box.h"
#include "platform/machine/machine.h"
#include "win_scanner/scan/scanner.h"
#include "win_scanner/ui/frame/commands.h"
#include "win_scanner/ui/scan/pickers.h"
#include "win_scanner/ui/view/about_box.h"
#include "win_scanner/ui/view/viewers.h"

namespace kavalon::mirrow {
namespace {

constexpr QRect FRAME_RECTANGLE(75, 75, 490, 330);

// The frame's empty middle, with the package's shield on it.
class ClientArea : public QFrame {
 public:
  ClientArea() { setFrameStyle(QFrame::WinPanel | QFrame::Sunken); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    // The shield is eight glyphs wide and high, and is centred anew at each paint, so it follows
    // the window's size.
    QRect square(0, 0, 8 * GLYPH_PIXELS, 8 * GLYPH_PIXELS);
    square.moveCenter(rect().center());
    DrawPicture(painter, {Glyph::SHIELD}, square);
    // The border comes last, since the fill covers the whole rectangle and would paint over it.
    drawFrame(&painter);
  }
};

}  // namespace

// The references are kept, so all four objects must outlive the frame.
CMainFrame::CMainFrame(const Package& package, Configuration& configuration, Scanner& scanner,
                       MonitorLink& monitor)
    : package_(package), configuration_(configuration), scanner_(scanner), monitor_(monitor) {
  setWindowTitle(FromAnsi("Kavalon\xAE"));
  move(FRAME_RECTANGLE.topLeft());
  resize(FRAME_RECTANGLE.size());
  AddCommands(*this, [this](CommandId command) { OnCommand(command); });
  setCentralWidget(new ClientArea);

  QStatusBar* status = statusBar();
  const auto showIdlePrompt = [status] {
    // showMessage raises messageChanged again and so re-enters this handler; the test for an empty
    // message ends that. When a menu prompt is cleared, the message is empty and "Ready" comes
    // back.
    if (status->currentMessage().isEmpty()) status->showMessage("Ready");
  };
  connect(status, &QStatusBar::messageChanged, this, showIdlePrompt);
  showIdlePrompt();
}

void CMainFrame::OnCommand(CommandId command) {
  const PackagePaths& paths = package_.paths;
  switch (command) {
    case ID_SCAN_DRIVE: ScanDrive(); break;
    case ID_SCAN_DIRECTORY: ScanDirectory(); break;
    case ID_EXIT: close(); break;
    case ID_CONFIGURE_REPORT: Configure(SheetPage::SCAN_REPORT); break;
    case ID_CONFIGURE_FILES: Configure(SheetPage::FILES_TO_SCAN); break;
    case ID_CONFIGURE_SKIPS: Configure(SheetPage::FILES_TO_SKIP); break;
    case ID_CONFIGURE_ONLINE: Configure(SheetPage::ONLINE_SCANNING); break;
    case ID_SAVE_CONFIGURATIONS: SaveConfigurations(); break;
    case ID_VIEW_ONLINE: ViewOnlineScanning(); break;
    case ID_VIEW_LAST_REPORT: View(paths.LastScanReport(), HELP_LAST_REPORT); break;
    case ID_VIEW_FULL_REPORT:
      // The name is read at each command, so it is the one now in memory, whether or not that has
      // been saved.
      View(paths.ReportPath(configuration_.scan.reportFileName), HELP_FULL_REPORT);
      break;
    case ID_VIEW_ONLINE_REPORT:
      View(paths.ReportPath(configuration_.online.reportFileName), HELP_ONLINE_REPORT);
      break;
    case ID_VIEW_MIRROW_INI: View(paths.MirrowIni(), HELP_MIRROW_INI); break;
    case ID_VIEW_OSTREL_INI: View(paths.OstrelIni(), HELP_OSTREL_INI); break;
    case ID_VIEW_SYSTEM_INI: View(JoinPath(WINDOWS_DIRECTORY, "System.Ini"), HELP_SYSTEM_INI); break;
    case ID_VIEW_ANY_FILE: AnyFile(this, package_).exec(); break;
    case ID_HELP_CONTENTS: ShowHelpContents(); break;
    case ID_ABOUT: CAboutDlg(this, package_, /*aboutIsSplash=*/false).exec(); break;
    default: break;
  }
  // This runs after every command, including a picker that was cancelled, because merely listing a
  // drive can bring files back.
  WarnOfRestoredFiles(this, scanner_);
}

bool CMainFrame::OpenScanWindow(ScanRequest request) {
  CManualScan window(this, package_, configuration_.scan, scanner_, monitor_, std::move(request));
  window.exec();
  // The result of exec() is not used; the window itself is asked, while it still exists, whether
  // the scan ran through.
  return window.WasCompleted();
}

void CMainFrame::ScanDrive() {
  const std::optional<int> drive = drvdlg(this, package_).DoModal();
  // A drive is scanned as its root directory. After a cancelled picker the first test fails, and
  // no drive number is read.
  if (drive && CheckDriveReady(this, package_.dos, *drive)) OpenScanWindow({RootOf(*drive)});
}

void CMainFrame::ScanDirectory() {
  const std::optional<int> drive = drvdlg(this, package_).DoModal();
  if (!drive) return;
  // The directory picker opens on the chosen drive; cancelling either dialog starts no scan.
  const std::optional<std::string> directory = DirectoryDlg(this, package_).DoModal(*drive);
  if (directory) OpenScanWindow({*directory});
}

void CMainFrame::Configure(SheetPage firstPage) {
  CPropSht(this, package_, configuration_, monitor_, firstPage).exec();
}

void CMainFrame::SaveConfigurations() {
  const auto saved = [this](bool written, std::string_view complaint) {
    if (!written) ShowMessageBox(this, complaint, "Error while saving", MessageIcon::WARNING);
    return written;
  };
  // The two writes are separate statements, so a failure of the first does not keep the second
  // from being tried. Each failure has its own message, and success is announced only when both
  // files were written.
  const bool scanSaved =
      saved(WriteMirrowIni(package_, configuration_.scan), "Unable to save configurations");
  const bool onlineSaved =
      saved(WriteOstrelIni(package_, configuration_.online), "Unable to save Ostrel configurations");
  if (scanSaved && onlineSaved) {
    ShowMessageBox(this, "Configurations saved successfully.", "Success", MessageIcon::INFORMATION);
  }
  // The reload must follow the writes, or the monitor would be sent to files not yet updated.
  monitor_.ReloadIni();
}

void CMainFrame::ViewOnlineScanning() {
  if (monitor_.IsOpen()) {
    // The counters belong to the frame, so they outlast each opening of this dialog.
    COnlineDlg(this, package_, monitor_, onlineCounters_).exec();
  } else {
    ShowMessageBox(this, "Kavalon\xAE online scanning feature is not active", "Warning",
                   MessageIcon::WARNING);
  }
}

void CMainFrame::View(std::string path, HelpContext help) {
  ViewFile(this, package_, std::move(path), help).DoModal();
}

void CMainFrame::ShowHelpContents() {
  WinHelp(this, package_.dos, package_.paths.BesideProgram(HELP_FILE_NAME), HELP_FINDER, HELP_OVERVIEW);
}

// A free function, because startup calls it before there is a frame, with a null owner. An empty
// text means there is nothing to tell.
void WarnOfRestoredFiles(QWidget* owner, Scanner& scanner) {
  const std::string restored = scanner.ReportRestoredFiles();
  if (!restored.empty()) ShowMessageBox(owner, restored, "Warning", MessageIcon::WARNING);
}

}  // namespace kavalon::mirrow
