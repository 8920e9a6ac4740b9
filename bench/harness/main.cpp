/*
 * Runs the benchmarks and exits with 0 when every aim is met, 1 when one is missed and 2 when an
 * exception ends the run.
 */
#include <cstdio>
#include <exception>

#include "bench/harness/bench.h"

int main() {
  try {
    kavalon::Scoreboard scoreboard;
    kavalon::RunBenchmarks(scoreboard);
    return scoreboard.MeetsAllAims() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}
