// The configuration sheet. OK stores its pages in memory; the settings files are written by another command.
#pragma once

#include <QTabWidget>
#include <vector>

#include "win_scanner/online/monitor_link.h"
#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

class PropertyPage;

// In the order of their tabs.
enum class SheetPage { SCAN_REPORT, FILES_TO_SCAN, FILES_TO_SKIP, ONLINE_SCANNING };

class CPropSht : public MirrowDialog {
 public:
  CPropSht(QWidget* owner, const Package& package, Configuration& configuration, MonitorLink& monitor,
           SheetPage firstPage);

 private:
  struct Tab {
    PropertyPage* page;
    const char* title;
    HelpContext help;
    bool wasShown = false;
  };

  void OnOk();

  QTabWidget* tabWidget_ = new QTabWidget;
  std::vector<Tab> tabs_;
};

}  // namespace kavalon::mirrow
