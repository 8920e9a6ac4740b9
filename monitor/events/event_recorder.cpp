/*
 * Gives each detection its number and time, queues it, and then logs it if reports are on. Notes
 * go to the terminal and the same log, under the same lock. A log that cannot be written turns the
 * reports off, and detections then go on to the queue alone. The telling turn has a lock of its
 * own and does not guard the records.
 */
#include "monitor/events/event_recorder.h"

#include "monitor/events/monitor_log.h"
#include "platform/vmm/file_system_hook.h"

namespace kavalon::ostrel {
namespace {

// DOS keeps the time to two seconds.
DateTime DecodeDosTime(const Clock& clock) { return DosTimestamp::From(clock.LocalTime()).Unpack(); }

}  // namespace

void EventRecorder::Record(const std::string& name, const std::string& virus, MonitorEventStatus status) {
  const std::lock_guard lock(mutex_);
  // The first detection is number 1, and after 65535 the 16-bit count goes on from 0.
  const MonitorEventRecord pendingEvent{++infectionCount_, name, virus, status, DecodeDosTime(clock_)};
  queue_.QueueMonitorEvent(pendingEvent);

  const OnlineSettings settings = settings_.Current();
  if (!settings.generateReport) return;
  if (!WriteMonitorLogRecord(dos_, settings, pendingEvent)) {
    settings_.StopGeneratingReport();
  } else if (status == EVENT_NO_VACCINE) {
    alerts_.ShowNotice(PathOnScreen(name) + " is infected by \n" + virus +
                       "\n Vaccine not available for this virus.");
  }
}

void EventRecorder::TellingTurn::Take(const std::function<bool()>& interrupted) {
  if (held_) return;
  std::unique_lock lock(recorder_.turnMutex_);
  // The turn is a flag, so turnMutex_ is free again while the turn is held. When the wait is
  // interrupted held_ stays false, and LetGo then leaves another scan's turn alone.
  held_ = AwaitUnlessInterrupted(interrupted, lock, recorder_.turnFree_,
                                 [this] { return !recorder_.turnTaken_; });
  if (held_) recorder_.turnTaken_ = true;
}

void EventRecorder::TellingTurn::LetGo() {
  if (!held_) return;
  held_ = false;
  {
    const std::lock_guard lock(recorder_.turnMutex_);
    recorder_.turnTaken_ = false;
  }
  recorder_.turnFree_.notify_one();
}

void EventRecorder::CountWithoutRecording() {
  const std::lock_guard lock(mutex_);
  ++infectionCount_;
}

void EventRecorder::Note(const std::string& line) {
  const std::lock_guard lock(mutex_);
  WriteNote(line);
}

void EventRecorder::NoteOnce(const std::string& line) {
  const std::lock_guard lock(mutex_);
  if (notedOnce_.insert(line).second) WriteNote(line);
}

// The caller holds mutex_, which cannot be locked twice by one thread.
void EventRecorder::WriteNote(const std::string& line) {
  notes_ << line << std::endl;
  const OnlineSettings settings = settings_.Current();
  if (settings.generateReport && !WriteMonitorLogNote(dos_, settings, line)) settings_.StopGeneratingReport();
}

}  // namespace kavalon::ostrel
