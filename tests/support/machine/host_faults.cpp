#include "tests/support/machine/host_faults.h"

#include <dlfcn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

// The calls of the test program and of our libraries come here first: a definition in the program takes
// the place of the C library's.

namespace kavalon {
namespace {

struct Arming {
  std::atomic<bool> armed = false;
  std::atomic<int> calls = 0;
  HostFault fault = HostFault::FAIL;
  int nth = 0;
  int error = EIO;
};

Arming& TheArming() {
  static Arming arming;
  return arming;
}

// Counts a call; false when it is to fail, with errno set.
bool MayProceed() {
  Arming& arming = TheArming();
  if (!arming.armed.load()) return true;
  if (++arming.calls != arming.nth) return true;
  if (arming.fault == HostFault::END_PROCESS) _exit(ArmedHostFaults::EXIT_CODE);
  errno = arming.error;
  return false;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

ArmedHostFaults::ArmedHostFaults(HostFault fault, int nth, int error) {
  Arming& arming = TheArming();
  arming.fault = fault;
  arming.nth = nth;
  arming.error = error;
  arming.calls = 0;
  arming.armed = true;
}

ArmedHostFaults::~ArmedHostFaults() { TheArming().armed = false; }

int ArmedHostFaults::Calls() const { return TheArming().calls; }

bool ArmedHostFaults::HasStruck() const { return TheArming().calls >= TheArming().nth; }

bool EndsInChild(int nth, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    {
      const ArmedHostFaults faults(HostFault::END_PROCESS, nth);
      work();
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != ArmedHostFaults::EXIT_CODE))
    throw std::runtime_error("the child did not end as it should");
  return WEXITSTATUS(status) == ArmedHostFaults::EXIT_CODE;
}

}  // namespace kavalon

using kavalon::MayProceed;
using kavalon::Real;

extern "C" {

ssize_t pwrite(int file, const void* bytes, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return MayProceed() ? real(file, bytes, count, offset) : -1;
}

ssize_t pwrite64(int file, const void* bytes, size_t count, off64_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return MayProceed() ? real(file, bytes, count, offset) : -1;
}

ssize_t write(int file, const void* bytes, size_t count) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  return MayProceed() ? real(file, bytes, count) : -1;
}

int ftruncate(int file, off_t length) {
  static const auto real = Real<int (*)(int, off_t)>("ftruncate");
  return MayProceed() ? real(file, length) : -1;
}

int ftruncate64(int file, off64_t length) {
  static const auto real = Real<int (*)(int, off64_t)>("ftruncate64");
  return MayProceed() ? real(file, length) : -1;
}

int fdatasync(int file) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  return MayProceed() ? real(file) : -1;
}

int fsync(int file) {
  static const auto real = Real<int (*)(int)>("fsync");
  return MayProceed() ? real(file) : -1;
}

}  // extern "C"
