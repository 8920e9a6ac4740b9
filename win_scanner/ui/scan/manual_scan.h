// The window in which a scan runs, and which then shows its results.
#pragma once

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "win_scanner/online/monitor_link.h"
#include "win_scanner/scan/scan_window.h"
#include "win_scanner/ui/common/dialog.h"
#include "win_scanner/ui/common/event_panels.h"

namespace kavalon::mirrow {

class Scanner;

struct ScanRequest {
  std::string directory;
  bool closeWhenDone = false;
};

// The scan starts as soon as the window is up. The monitor is suspended from then until the window goes.
class CManualScan : public MirrowDialog, private ScanWindow {
 public:
  CManualScan(QWidget* owner, const Package& package, const ScanSettings& settings, Scanner& scanner,
              MonitorLink& monitor, ScanRequest request);
  ~CManualScan() override;

  bool WasCompleted() const { return run_.completionText == SCANNING_COMPLETED; }

  // Escape and the close box cancel a running scan, and close the window only after it.
  void reject() override;

 private:
  void PumpScanMessage() override;
  void ShowProgress() override;
  void SendScanMessage(ScanMessage message, int wParam) override;
  void ShowWarning(std::string_view text) override;

  void LayOutPanels();
  void AddButtons();
  void RunScan();
  void ShowAlert(ScanMessage message, bool asksToCure);
  void RefreshPanels();
  void SwapButtons();

  Scanner& scanner_;
  MonitorLink& monitor_;
  const ScanRequest request_;
  const std::string fullReport_;
  ScanRunState run_;
  bool finished_ = false;
  std::string shownEventFile_;
  bool rowsAdded_ = false;
  QElapsedTimer sinceLastPump_;

  EventList* events_;
  CounterGroup* counters_;
  LineLabel* progress_ = WithId(IDC_PROGRESS, new LineLabel);
  LastEventGroup* lastEvent_ = new LastEventGroup(IDC_EVENT_FILE);
  std::vector<QPushButton*> scanningButtons_;
  std::vector<QPushButton*> finishedButtons_;
};

}  // namespace kavalon::mirrow
