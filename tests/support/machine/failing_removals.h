// Makes every removal of a file in this process (unlink and unlinkat, from any thread) fail while it lives,
// as on a disk that has turned bad, and counts them.
//
//   {
//     const FailingRemovals failing(EIO);
//     ...                       // the work under test
//     EXPECT_GT(failing.Calls(), 0);
//   }
#pragma once

#include <cerrno>

namespace kavalon {

// Only one lives at a time.
class FailingRemovals {
 public:
  explicit FailingRemovals(int error = EIO);
  ~FailingRemovals();
  FailingRemovals(const FailingRemovals&) = delete;
  FailingRemovals& operator=(const FailingRemovals&) = delete;

  // The removals that failed so far.
  int Calls() const;
};

// False, with errno set, when a removal is to fail: asked by the stand-ins of unlink and unlinkat, which
// are with the other stand-ins in host_faults.cpp.
bool RemovalMayProceed();

}  // namespace kavalon
