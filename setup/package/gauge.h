// The progress of the copy: the gauge window, and the texts that change beneath it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "setup/flow/setup_windows.h"

namespace kavalon::setup {

// The window is there as long as this is.
class Gauge {
 public:
  // The size is not 0.
  Gauge(SetupWindows& windows, uint32_t packageSize);
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;
  ~Gauge();

  // By all the bytes copied so far.
  void UpdateGauge(int64_t bytes);

 private:
  SetupWindows& windows_;
  int64_t packageSize_;
  size_t scheduleIndex_ = 0;
};

}  // namespace kavalon::setup
