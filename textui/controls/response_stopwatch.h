// Adds up the time that the user takes to answer.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios/clock.h"

namespace kavalon {

class ResponseStopwatch {
 public:
  explicit ResponseStopwatch(const Clock& clock) : clock_(clock) {}

  // Starting it while it runs, or stopping it while it stands, does nothing.
  void Start();
  void Stop();
  void Reset();
  int TotalSeconds() const;

 private:
  const Clock& clock_;
  std::optional<int64_t> startedAt_;
  int64_t totalMilliseconds_ = 0;
};

}  // namespace kavalon
