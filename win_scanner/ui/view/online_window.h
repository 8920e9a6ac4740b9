// The window that shows the monitor's detections as they happen.
#pragma once

#include <cstdint>

#include "win_scanner/online/monitor_link.h"
#include "win_scanner/ui/common/dialog.h"
#include "win_scanner/ui/common/event_panels.h"

namespace kavalon::mirrow {

// They outlive the window, and count on when it is opened again.
struct OnlineCounters {
  uint16_t infected = 0;
  uint16_t cleaned = 0;
  uint16_t userAllowed = 0;
};

class COnlineDlg : public MirrowDialog {
 public:
  COnlineDlg(QWidget* owner, const Package& package, MonitorLink& monitor, OnlineCounters& counters);

 private:
  void OnlineEventPoll();
  void ShowEvent(const MonitorEventRecord& event);

  MonitorLink& monitor_;
  OnlineCounters& counters_;
  EventList* events_;
  CounterGroup* counterGroup_;
  LastEventGroup* lastEvent_ = new LastEventGroup(IDC_ONLINE_EVENT_FILE);
};

}  // namespace kavalon::mirrow
