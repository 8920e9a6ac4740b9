/*
 * Runs a scan on the user interface's own thread and shows its progress, its events and, at the
 * end, its reports. A message posted by the constructor starts RunScan, which stays inside
 * Scanner::Scan until the scan is over; meanwhile the scanner calls back into this window to pump
 * events, add rows and raise alerts. Both sides share run_: the scanner's results are shown from
 * it, and the buttons leave their requests in it as flags. When Scan returns, finished_ changes
 * what closing means, and a second set of buttons replaces the first.
 */
#include "win_scanner/ui/scan/manual_scan.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QTimer>
#include <utility>

#include "platform/desktop/message_box.h"
#include "win_scanner/scan/scanner.h"
#include "win_scanner/ui/scan/alerts.h"
#include "win_scanner/ui/view/viewers.h"

namespace kavalon::mirrow {
namespace {

constexpr QSize WINDOW_SIZE(700, 470);
constexpr int BUTTON_WIDTH = 132;
// Painting costs more than scanning a file, so the window gets its turn only some 30 times a second.
constexpr int PUMP_INTERVAL_MILLISECONDS = 34;

}  // namespace

CManualScan::CManualScan(QWidget* owner, const Package& package, const ScanSettings& settings,
                         Scanner& scanner, MonitorLink& monitor, ScanRequest request)
    : MirrowDialog(owner, package, "Kavalon\xAE Anti-Virus Solution for Windows 95"),
      scanner_(scanner),
      monitor_(monitor),
      request_(std::move(request)),
      fullReport_(package.paths.ReportPath(settings.reportFileName)),
      events_(new EventList({{"File Name", 240}, {"Virus Name", 120}, {"Action Taken", 160}})),
      counters_(new CounterGroup({{IDC_TOTAL_FILES, "Total Files"},
                                  {IDC_INFECTED, "Infected"},
                                  {IDC_CLEANED, "Cleaned "},
                                  {IDC_MODIFIED, "Modified"},
                                  {IDC_RECONSTRUCTED, "Reconstructed "}})) {
  LayOutPanels();
  AddButtons();
  resize(WINDOW_SIZE);
  scanner_.DeleteLastScanReport();
  // The zero timer fires only once exec() has its event loop going. Starting the scan here would
  // keep the constructor from returning until the scan was over.
  QTimer::singleShot(0, this, [this] { SendScanMessage(WM_SCAN_START, 0); });
}

// Pairs with the Suspend in RunScan. Standing in the destructor, it covers every way out and
// leaves the monitor suspended while the finished window and its report views are open.
CManualScan::~CManualScan() { monitor_.Resume(); }

// Escape and the close box arrive here too. During a scan the call comes from within Scan, so it
// only leaves a request in run_ and the window stays until Scan returns; a later call really
// closes it.
void CManualScan::reject() {
  if (finished_) {
    MirrowDialog::reject();
  } else {
    run_.cancel = true;
    run_.completionText = SCANNING_INTERRUPTED;
  }
}

void CManualScan::LayOutPanels() {
  auto* progressGroup = new QGroupBox("Scanning...");
  (new QVBoxLayout(progressGroup))->addWidget(progress_);
  auto* grid = new QGridLayout;
  // The counters take both rows on the left; progress and the last event share the right column,
  // which gets the spare width.
  grid->addWidget(counters_, 0, 0, 2, 1);
  grid->addWidget(progressGroup, 0, 1);
  grid->addWidget(lastEvent_, 1, 1);
  grid->setColumnStretch(1, 1);
  Column().addWidget(events_, 1);
  Column().addLayout(grid);
  // While the scan runs, Tab and the arrows go round the four buttons alone.
  events_->setFocusPolicy(Qt::NoFocus);
}

void CManualScan::AddButtons() {
  const auto viewer = [this](const std::string& path, HelpContext help) {
    // Path and help number are copied into the handler, since the parameters are gone by the time
    // of the click.
    return [this, path, help] { ViewFile(this, ThePackage(), path, help).DoModal(); };
  };
  // The skip handlers run while Scan is still on the stack, so they do no more than set a flag.
  scanningButtons_ = {NewButton(IDC_SKIPDIR, "Skip &Directory", {Glyph::FOLDER, Glyph::SKIP_BADGE},
                                [this] { run_.skipDirectory = true; }),
                      NewButton(IDC_SKIPSUB, "Skip &Subdirs", {Glyph::BRANCHES, Glyph::SKIP_BADGE},
                                [this] { run_.skipSubdirectories = true; }),
                      NewButton(IDC_SKIPFIL, "Skip &Files", {Glyph::PAGES, Glyph::SKIP_BADGE},
                                [this] { run_.skipFiles = true; }),
                      NewCancelButton()};
  finishedButtons_ = {
      NewButton(IDC_OK, "OK", {Glyph::CHECK}, [this] { accept(); }),
      NewButton(IDC_SHOWLAST, "&Last Report", {Glyph::PAGE},
                viewer(ThePackage().paths.LastScanReport(), HELP_LAST_REPORT)),
      NewButton(IDC_SHOWALL, "Full &Report", {Glyph::PAGES}, viewer(fullReport_, HELP_FULL_REPORT)),
      NewHelpButton(HELP_SCAN_WINDOW, IDC_SCAN_HELP)};

  std::vector<QPushButton*> all = scanningButtons_;
  all.insert(all.end(), finishedButtons_.begin(), finishedButtons_.end());
  for (QPushButton* button : all) button->setMinimumWidth(BUTTON_WIDTH);
  // An Enter too many at an alert must not leave files out of the scan.
  for (QPushButton* button : scanningButtons_) button->setAutoDefault(false);
  // Both sets share one row, and only one set is visible at a time.
  AddButtonRow(all);
  for (QPushButton* button : finishedButtons_) button->hide();
  scanningButtons_.front()->setFocus();
}

void CManualScan::RunScan() {
  monitor_.Suspend();
  scanner_.Scan(request_.directory, run_, *this);
  // Set only after Scan has returned, since from here on reject() closes the window.
  finished_ = true;
  // The last pump may have been skipped for coming too soon, so the final counts are drawn here.
  // The completion text must follow, because RefreshPanels writes the path into the same field.
  RefreshPanels();
  progress_->SetText(run_.completionText);
  SwapButtons();
  if (request_.closeWhenDone) accept();
}

void CManualScan::SwapButtons() {
  for (QPushButton* button : scanningButtons_) button->hide();
  for (QPushButton* button : finishedButtons_) button->show();
  events_->setFocusPolicy(Qt::StrongFocus);
  // OK becomes both the default and the focused button, so Enter now closes the window.
  finishedButtons_.front()->setDefault(true);
  finishedButtons_.front()->setFocus();
}

void CManualScan::PumpScanMessage() {
  // The timer is invalid until the first pump, which therefore goes through at once. After that, a
  // call 33 ms after the last pump returns and one at 34 ms goes on.
  if (sinceLastPump_.isValid() && sinceLastPump_.elapsed() < PUMP_INTERVAL_MILLISECONDS) return;
  RefreshPanels();
  QCoreApplication::processEvents();
  // Restarted after the events are handled, so time spent on painting does not count and the scan
  // gets its full interval.
  sinceLastPump_.start();
}

// An event is recognised by a change of file name. Further calls for the same file leave the panel
// as it is, even if actionText has changed since.
void CManualScan::ShowProgress() {
  // The action text goes on changing for files that make no event, so the event is taken now.
  if (run_.eventFile == shownEventFile_) return;
  shownEventFile_ = run_.eventFile;
  lastEvent_->Show(run_.eventFile, run_.eventVirus, run_.actionText);
}

void CManualScan::RefreshPanels() {
  progress_->SetText(run_.progressPath);
  counters_->Show(IDC_TOTAL_FILES, run_.totalFiles);
  counters_->Show(IDC_INFECTED, run_.infected);
  counters_->Show(IDC_CLEANED, run_.cured);
  counters_->Show(IDC_MODIFIED, run_.modified);
  counters_->Show(IDC_RECONSTRUCTED, run_.reconstructed);
  // The flag is read and cleared in one step, so any number of new rows costs one scroll per
  // refresh.
  if (std::exchange(rowsAdded_, false)) events_->scrollToBottom();
}

void CManualScan::SendScanMessage(ScanMessage message, int wParam) {
  if (message == WM_SCAN_START) {
    RunScan();
  } else if (message == WM_SCAN_ADD_ROW) {
    // The row is copied from run_ at once, because the next file will overwrite those fields;
    // scrolling to it waits for the next refresh.
    events_->AddRow({run_.eventFile, run_.eventVirus, run_.actionText});
    rowsAdded_ = true;
  } else {
    // An alert holds up the scan until it is answered, so the panels are first brought up to date;
    // the pump may have held back the latest counts.
    RefreshPanels();
    ShowAlert(message, wParam != 0);
  }
}

// Whatever is neither a dropper nor a modified alert is treated as a virus alert, and only there
// does asksToCure matter.
void CManualScan::ShowAlert(ScanMessage message, bool asksToCure) {
  if (message == WM_SCAN_DROPPER_ALERT) {
    CDropperDlg(this, ThePackage(), run_).exec();
  } else if (message == WM_SCAN_MODIFIED_ALERT) {
    CModifyAlertDlg(this, ThePackage(), run_).exec();
  } else if (asksToCure) {
    CScanAlertDlg(this, ThePackage(), run_).exec();
  } else {
    CScanAlertDlgNoScan(this, ThePackage(), run_).exec();
  }
}

void CManualScan::ShowWarning(std::string_view text) { ShowMessageBox(this, text, {}, MessageIcon::WARNING); }

}  // namespace kavalon::mirrow
