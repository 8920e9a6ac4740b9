#include "tests/support/machine/failing_removals.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

// The calls of the test program and of our libraries come here first: a definition in the program takes
// the place of the C library's.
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

// False when the removal is to fail, with errno set.
bool MayRemove() {
  Failing& failing = TheFailing();
  if (!failing.armed.load()) return true;
  ++failing.calls;
  errno = failing.error.load();
  return false;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FailingRemovals::FailingRemovals(int error) {
  Failing& failing = TheFailing();
  if (failing.armed.load()) throw std::logic_error("removals already fail");
  failing.error = error;
  failing.calls = 0;
  failing.armed = true;
}

FailingRemovals::~FailingRemovals() { TheFailing().armed = false; }

int FailingRemovals::Calls() const { return TheFailing().calls.load(); }

}  // namespace kavalon

using kavalon::MayRemove;
using kavalon::Real;

extern "C" {

int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  return MayRemove() ? real(path) : -1;
}

int unlinkat(int directory, const char* path, int flags) {
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return MayRemove() ? real(directory, path, flags) : -1;
}

}  // extern "C"
