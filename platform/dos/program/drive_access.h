// One program's way to the volumes: it brackets each operation, keeps the last error, and puts critical
// errors to the program's handler. Its first use of a drive puts back the changes that ended half made.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/dos/drive.h"

namespace kavalon {

class DriveAccess {
 public:
  explicit DriveAccess(DriveTable& drives) : drives_(drives) {}

  DriveTable& Drives() const { return drives_; }
  DosError LastError() const { return lastError_; }
  void SetHandler(CriticalErrorCallback handler) { handler_ = std::move(handler); }

  // Always false.
  bool Fail(DosError error) {
    lastError_ = error;
    return false;
  }

  // Runs before every operation but one that may join the writes that a change holds back, and puts them
  // through, so that nothing can look at a file that waits for them.
  void SetBeforeEach(std::function<void()> hook) { beforeEach_ = std::move(hook); }

  // The operation takes the volume and gives a Result or a DosError. It runs again for as long as the
  // handler says so; the disk is not held while the handler asks.
  template <typename Operation, typename Outcome = std::invoke_result_t<Operation, Volume&>>
  Outcome Run(int drive, Intent intent, const Operation& operation, bool mayJoinHeld = false) {
    if (beforeEach_ && !mayJoinHeld) beforeEach_();
    for (;;) {
      const Result<Volume*> volume = Begin(drive, intent);
      Outcome outcome = volume ? operation(**volume) : Outcome(volume.Error());
      if (volume) End(drive, intent);
      if (!ShouldRetry(drive, ErrorOf(outcome))) return outcome;
    }
  }

 private:
  static DosError ErrorOf(DosError error) { return error; }
  template <typename T>
  static DosError ErrorOf(const Result<T>& result) {
    return result.Error();
  }

  Result<Volume*> Begin(int drive, Intent intent);
  void End(int drive, Intent intent);
  bool ShouldRetry(int drive, DosError error);

  DriveTable& drives_;
  std::array<std::unique_ptr<Volume>, DRIVE_COUNT> volumes_;
  CriticalErrorCallback handler_;
  std::function<void()> beforeEach_;
  DosError lastError_ = DosError::NONE;
};

}  // namespace kavalon
