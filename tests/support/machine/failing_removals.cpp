/*
 * Keeps one process-wide switch that a guard object turns on and off, and that RemovalMayProceed
 * consults for each removal.
 */
#include "tests/support/machine/failing_removals.h"

#include <atomic>
#include <stdexcept>

namespace kavalon {
namespace {

struct Failing {
  std::atomic<bool> armed{false};
  std::atomic<int> error{0};
  std::atomic<int> calls{0};
};

Failing& TheFailing() {
  static Failing failing;
  return failing;
}

}  // namespace

bool RemovalMayProceed() {
  Failing& failing = TheFailing();
  if (!failing.armed.load()) return true;
  ++failing.calls;
  errno = failing.error.load();
  return false;
}

FailingRemovals::FailingRemovals(int error) {
  Failing& failing = TheFailing();
  if (failing.armed.load()) throw std::logic_error("removals already fail");
  failing.error = error;
  failing.calls = 0;
  // Armed last, so that a removal on another thread which sees the switch on also finds the new
  // error and a count begun at zero.
  failing.armed = true;
}

FailingRemovals::~FailingRemovals() { TheFailing().armed = false; }

int FailingRemovals::Calls() const { return TheFailing().calls.load(); }

}  // namespace kavalon
