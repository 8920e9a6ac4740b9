/*
 * Sums the milliseconds of finished runs; a run still going counts in TotalSeconds only after Stop
 * has added it, and part seconds are dropped.
 */
#include "textui/controls/response_stopwatch.h"

namespace kavalon {

void ResponseStopwatch::Start() {
  if (!startedAt_) startedAt_ = clock_.Milliseconds();
}

void ResponseStopwatch::Stop() {
  if (startedAt_) totalMilliseconds_ += clock_.Milliseconds() - *startedAt_;
  startedAt_.reset();
}

void ResponseStopwatch::Reset() {
  startedAt_.reset();
  totalMilliseconds_ = 0;
}

int ResponseStopwatch::TotalSeconds() const { return static_cast<int>(totalMilliseconds_ / 1000); }

}  // namespace kavalon
