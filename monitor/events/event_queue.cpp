/*
 * Measures the waiting records by the bytes they take in an answer, and keeps that total in step
 * with the queue under one lock.
 */
#include "monitor/events/event_queue.h"

#include "base/dos_path.h"

namespace kavalon::ostrel {
namespace {

// A record larger than the reader's buffer would hold up all those behind it.
constexpr int LONGEST_QUEUED_NAME = 256;

}  // namespace

void MonitorEventQueue::QueueMonitorEvent(MonitorEventRecord event) {
  event.name = ShortenPath(event.name, LONGEST_QUEUED_NAME);
  const std::lock_guard lock(mutex_);
  // The total starts at the 2 bytes of the count. With 4000 used, a record of 96 bytes still fits,
  // and one of 97 clears the queue first.
  if (queueUsed_ + event.Size() > CAPACITY) {
    events_.clear();
    queueUsed_ = COUNT_SIZE;
  }
  queueUsed_ += event.Size();
  events_.push_back(std::move(event));
}

Bytes MonitorEventQueue::TakeEvents(size_t capacity) {
  const std::lock_guard lock(mutex_);
  Bytes answer(COUNT_SIZE);
  uint16_t queueCount = 0;
  // Stops at the first record that does not fit, even if a shorter one follows, so that the order
  // holds.
  for (; !events_.empty() && answer.size() + events_.front().Size() <= capacity; events_.pop_front()) {
    events_.front().AppendTo(answer);
    queueUsed_ -= events_.front().Size();
    ++queueCount;
  }
  ByteSpan(answer).SetU16(0, queueCount);
  return answer;
}

void MonitorEventQueue::EmptyEventQueue() { TakeEvents(CAPACITY); }

}  // namespace kavalon::ostrel
