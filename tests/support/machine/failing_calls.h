// Runs one attempt for every call that a piece of work makes, with that call failing: the first call
// of a kind, then the second, and so on, until an attempt no longer reaches the call that was to fail.
//
//   ForEachFailingCall({FileCall::READ, FileCall::WRITE}, [](FileCall call, int n) {
//     TestEngine host;
//     host.files.FailNth(call, n);
//     ...             // run, and check what a user would see
//     return host.files.HasFailed();
//   });
//
// The failure message names the kind of call by CallName(call), declared beside that type: a FileCall of
// MemoryFiles, or a Fault member of FaultyDos.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

namespace kavalon {

// attempt(n) makes the n-th call fail and says whether that call was reached.
template <typename Attempt>
void ForEachNthFailure(Attempt&& attempt) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "call number " << n << " failing");
    if (!attempt(n)) return;
  }
}

// attempt(call, n) makes the n-th call of that kind fail and says whether that call was reached.
template <typename Call, typename Attempt>
void ForEachFailingCall(std::initializer_list<Call> calls, Attempt&& attempt) {
  for (const Call call : calls) {
    SCOPED_TRACE(testing::Message() << "failing " << CallName(call) << " calls");
    ForEachNthFailure([&](int n) { return attempt(call, n); });
  }
}

}  // namespace kavalon
