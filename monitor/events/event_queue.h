// The detections that wait for the Windows scanner to collect them. Safe on any thread.
#pragma once

#include <deque>
#include <mutex>

#include "base/bytes.h"
#include "monitor/protocol.h"

namespace kavalon::ostrel {

class MonitorEventQueue {
 public:
  static constexpr size_t CAPACITY = 4096;
  static constexpr size_t COUNT_SIZE = 2;

  // When the event does not fit, the unread ones are dropped.
  void QueueMonitorEvent(MonitorEventRecord event);
  // The count and as many whole records as fit; the others stay. The capacity is at least COUNT_SIZE.
  Bytes TakeEvents(size_t capacity);
  void EmptyEventQueue();

 private:
  std::mutex mutex_;
  std::deque<MonitorEventRecord> events_;
  size_t queueUsed_ = COUNT_SIZE;
};

}  // namespace kavalon::ostrel
