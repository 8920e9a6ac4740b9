/*
 * Turns the count of copied bytes into a percentage and a number of gauge blocks, and steps
 * through a schedule of texts as the percentage grows.
 */
#include "setup/package/gauge.h"

#include <algorithm>
#include <iterator>

namespace kavalon::setup {
namespace {

constexpr int FULL_PERCENT = 100;

constexpr std::string_view PRODUCT_SCREEN[] = {"Kavalon is a state of the art anti-virus software.",
                                               "A sound design backed by committed support",
                                               "makes your investment future-proof."};
constexpr std::string_view MANUAL_SCREEN[] = {"To fully exploit the potential of the package,",
                                              "please read the manual.",
                                              "Remember also to mail us the completed registration card.",
                                              "We will keep you posted of activities and updates."};

struct ScheduledScreen {
  int abovePercent;
  TextScreen lines;
};
constexpr ScheduledScreen SCHEDULE[] = {{0, PRODUCT_SCREEN}, {70, MANUAL_SCREEN}};

}  // namespace

Gauge::Gauge(SetupWindows& windows, uint32_t packageSize) : windows_(windows), packageSize_(packageSize) {
  windows_.CreateGauge();
}

Gauge::~Gauge() { windows_.DestroyGauge(); }

void Gauge::UpdateGauge(int64_t bytes) {
  // The files may have grown since they were measured: a newer data file, or saved settings.
  bytes = std::min(bytes, packageSize_);
  // Multiplying in 64 bits before dividing keeps the fraction: 355000 of 500000 bytes give 71
  // percent. A package size of 0 would divide by zero.
  const auto percent = static_cast<int>(bytes * FULL_PERCENT / packageSize_);
  // A screen must have its mark exceeded, so the two come at 1 and 71 percent at the earliest. One
  // call shows at most one: after a jump from 0 to 80, the second waits for the next call.
  if (scheduleIndex_ < std::size(SCHEDULE) && SCHEDULE[scheduleIndex_].abovePercent < percent) {
    windows_.ShowTextScreen(SCHEDULE[scheduleIndex_++].lines);
  }
  windows_.ShowGaugeProgress(static_cast<int>(bytes * GAUGE_BLOCKS / packageSize_), percent);
}

}  // namespace kavalon::setup
