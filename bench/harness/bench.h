// What the benchmarks share. A figure means little on its own, so each is set against a floor that is
// measured in the same run, and the aim is a ratio.
#pragma once

#include <functional>
#include <string>

namespace kavalon {

struct Timing {
  double figure = 0;  // seconds
  double floor = 0;
};

// Runs the two in turn, so that both meet the same load, and keeps the best time of each.
Timing TimeBoth(const std::function<void()>& figure, const std::function<void()>& floor, int rounds = 5);
// The same, with `prepare` run before each of the two, untimed.
Timing TimeBoth(const std::function<void()>& figure, const std::function<void()>& floor,
                const std::function<void()>& prepare, int rounds = 5);

class Scoreboard {
 public:
  // Prints a line. The aim is the highest ratio that will do; the times are shown for one of `count` items.
  void Add(const std::string& what, const std::string& floorName, Timing timing, double aim, int count = 1);
  // A ratio that has no aim of its own, shown beside another so that its aim can be judged.
  void Compare(const std::string& what, const std::string& floorName, Timing timing);
  // For an aim that is an amount rather than a ratio.
  void AddAmount(const std::string& what, double amount, double aim, const char* unit);
  bool MeetsAllAims() const { return meetsAllAims_; }

 private:
  bool meetsAllAims_ = true;
};

// Each benchmark's source file defines this. It throws when the work that it times goes wrong.
void RunBenchmarks(Scoreboard& scoreboard);

}  // namespace kavalon
