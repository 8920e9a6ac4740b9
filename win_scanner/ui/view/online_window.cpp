/*
 * Polls the monitor on a timer while the window exists and shows each event it reads in three
 * places: a new row, the last-event panel and the counters. The counters belong to the caller and
 * are changed through a reference, so they go on from their old values in the next window.
 */
#include "win_scanner/ui/view/online_window.h"

#include <QTimer>

#include "win_scanner/online/event_text.h"

namespace kavalon::mirrow {
namespace {

// The timer's identifier, which merely has the same value as the interval below.
constexpr int IDT_ONLINE_POLL = 100;
constexpr int POLL_MILLISECONDS = 100;
constexpr QSize WINDOW_SIZE(730, 420);

}  // namespace

COnlineDlg::COnlineDlg(QWidget* owner, const Package& package, MonitorLink& monitor, OnlineCounters& counters)
    : MirrowDialog(owner, package, "Kavalon Online Scanning"),
      monitor_(monitor),
      counters_(counters),
      events_(new EventList({{"File Name", 200}, {"Virus Name", 144}, {"Action Taken", 176}, {"Time", 120}})),
      counterGroup_(new CounterGroup(
          {{IDC_INFECTED, "Infected"}, {IDC_CLEANED, "Cleaned "}, {IDC_USER_ALLOWED, "User Allowed"}})) {
  auto* groups = new QHBoxLayout;
  groups->addWidget(counterGroup_);
  groups->addWidget(lastEvent_, 1);
  Column().addWidget(events_, 1);
  Column().addLayout(groups);
  QPushButton* closeButton = NewButton(IDC_CLOSE, "&Close", {Glyph::DOOR}, [this] { reject(); });
  AddButtonRow({closeButton});
  closeButton->setFocus();
  resize(WINDOW_SIZE);

  // What the monitor found while the window was closed belongs to its log alone.
  monitor_.ForgetEvents();
  // Started only after the old events are dropped, so the first poll cannot show them. As a child
  // of the dialog, the timer ends with it.
  auto* timer = WithId(IDT_ONLINE_POLL, new QTimer(this));
  connect(timer, &QTimer::timeout, this, &COnlineDlg::OnlineEventPoll);
  timer->start(POLL_MILLISECONDS);
}

void COnlineDlg::OnlineEventPoll() {
  for (const MonitorEventRecord& event : monitor_.ReadEvents()) ShowEvent(event);
}

void COnlineDlg::ShowEvent(const MonitorEventRecord& event) {
  const std::string_view action = EventActionText(event.status);
  events_->AddRow({event.name, event.virus, action, EventTimeText(event.time)});
  events_->scrollToBottom();
  lastEvent_->Show(event.name, event.virus, action);
  // Every event counts as infected, whatever its status, and may count once more below. Three
  // events, one of them vaccinated and one allowed by the user, add 3, 1 and 1. The counters are
  // 16 bits wide, so 65535 is followed by 0.
  counterGroup_->Show(IDC_INFECTED, ++counters_.infected);
  if (event.status == EVENT_USER_ALLOWED) counterGroup_->Show(IDC_USER_ALLOWED, ++counters_.userAllowed);
  if (event.status == EVENT_FILE_VACCINATED) counterGroup_->Show(IDC_CLEANED, ++counters_.cleaned);
}

}  // namespace kavalon::mirrow
