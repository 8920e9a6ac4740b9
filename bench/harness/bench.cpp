/*
 * Times two pieces of work against each other and judges the result by an aim. TimeBoth yields the
 * best time of each as a Timing, which Scoreboard turns into a ratio and prints. A missed aim is
 * remembered in one flag, which main reads at the end for the exit status.
 */
#include "bench/harness/bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/format.h"

namespace kavalon {
namespace {

// The steady clock never steps back, so a change of the system time cannot spoil a figure.
double SecondsFor(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string DurationText(double seconds) {
  return seconds < 1e-3 ? Format("%.2f us", seconds * 1e6) : Format("%.2f ms", seconds * 1e3);
}

}  // namespace

Timing TimeBoth(const std::function<void()>& figure, const std::function<void()>& floor, int rounds) {
  return TimeBoth(
      figure, floor, [] {}, rounds);
}

Timing TimeBoth(const std::function<void()>& figure, const std::function<void()>& floor,
                const std::function<void()>& prepare, int rounds) {
  // Infinity gives way to the first measured time. With no rounds both stay infinite, the ratio is
  // not a number and the aim counts as missed.
  Timing best = {INFINITY, INFINITY};
  for (int round = 0; round < rounds; ++round) {
    prepare();
    best.floor = std::min(best.floor, SecondsFor(floor));
    prepare();
    best.figure = std::min(best.figure, SecondsFor(figure));
  }
  return best;
}

void Scoreboard::Add(const std::string& what, const std::string& floorName, Timing timing, double aim,
                     int count) {
  // Taken from the whole times, since the count would cancel out. With 0.3 s against 0.2 s and a
  // count of 20,000, the line shows 15.00 us against 10.00 us and a ratio of 1.50.
  const double ratio = timing.figure / timing.floor;
  const bool isMet = ratio <= aim;
  // One miss holds for the rest of the run, whatever is met later.
  meetsAllAims_ = meetsAllAims_ && isMet;
  std::printf("%s\n  %s against %s (%s): ratio %.2f, aim %.2f, %s\n", what.c_str(),
              DurationText(timing.figure / count).c_str(), DurationText(timing.floor / count).c_str(),
              floorName.c_str(), ratio, aim, isMet ? "met" : "MISSED");
  // Output to a pipe or file is buffered, so without this a result would not show while the next
  // long benchmark runs.
  std::fflush(stdout);
}

void Scoreboard::Compare(const std::string& what, const std::string& floorName, Timing timing) {
  // Leaves the flag alone, so this ratio cannot change the exit status.
  std::printf("%s\n  %s against %s (%s): ratio %.2f, for comparison\n", what.c_str(),
              DurationText(timing.figure).c_str(), DurationText(timing.floor).c_str(), floorName.c_str(),
              timing.figure / timing.floor);
  std::fflush(stdout);
}

void Scoreboard::AddAmount(const std::string& what, double amount, double aim, const char* unit) {
  const bool isMet = amount <= aim;
  meetsAllAims_ = meetsAllAims_ && isMet;
  std::printf("%s\n  %.1f %s, aim %.0f %s, %s\n", what.c_str(), amount, unit, aim, unit,
              isMet ? "met" : "MISSED");
  std::fflush(stdout);
}

}  // namespace kavalon
