// Numbers the detections, and takes each to the queue and the log, in one order. Safe on any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>

#include "monitor/alerts/alerts.h"
#include "monitor/events/event_queue.h"
#include "monitor/settings/online_settings.h"
#include "platform/bios/clock.h"

namespace kavalon::ostrel {

class EventRecorder {
 public:
  // Scans side by side tell what they find in one order, on the screen as in the queue and the log: a scan
  // that has found something holds the turn from its first alert to its last record. Used by one scan at a
  // time, and let go at the latest when it ends.
  class TellingTurn {
   public:
    explicit TellingTurn(EventRecorder& recorder) : recorder_(recorder) {}
    TellingTurn(const TellingTurn&) = delete;
    TellingTurn& operator=(const TellingTurn&) = delete;
    ~TellingTurn() { LetGo(); }

    // Waits for the turn, unless it is held already. A scan whose program has stopped waiting tells without
    // it, as `interrupted` says.
    void Take(const std::function<bool()>& interrupted);
    void LetGo();

   private:
    EventRecorder& recorder_;
    bool held_ = false;
  };

  // The notes go to `notes`, a line each.
  EventRecorder(Dos& dos, const Clock& clock, SettingsStore& settings, MonitorEventQueue& queue,
                Alerts& alerts, std::ostream& notes)
      : dos_(dos), clock_(clock), settings_(settings), queue_(queue), alerts_(alerts), notes_(notes) {}

  // The name is a file's path, or "A:" or "B:".
  void Record(const std::string& name, const std::string& virus, MonitorEventStatus status);
  // For a detection that only repeats the last one.
  void CountWithoutRecording();
  // One line about what the monitor did besides, for the terminal and the log.
  void Note(const std::string& line);
  // The same, for a line that is worth saying only the first time.
  void NoteOnce(const std::string& line);

 private:
  void WriteNote(const std::string& line);

  Dos& dos_;
  const Clock& clock_;
  SettingsStore& settings_;
  MonitorEventQueue& queue_;
  Alerts& alerts_;
  std::ostream& notes_;
  // Numbers, queue and log go in step.
  std::mutex mutex_;
  uint16_t infectionCount_ = 0;
  std::set<std::string> notedOnce_;
  // Apart from the numbers, since the turn is held while a question waits for the user.
  std::mutex turnMutex_;
  std::condition_variable turnFree_;
  bool turnTaken_ = false;
};

}  // namespace kavalon::ostrel
