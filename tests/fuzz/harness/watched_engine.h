// An engine whose scans are held to what we promise about a file.
#pragma once

#include "tests/fuzz/harness/input.h"
#include "tests/support/engine/test_engine.h"

namespace kavalon::fuzz {

inline constexpr HostProfile HOST_PROFILES[] = {DOS_SCANNER_PROFILE, WINDOWS_SCANNER_PROFILE,
                                                MONITOR_PROFILE};

// Takes two bytes, which may make one read, write or cut fail. Zeros make none fail.
void PlanFailure(MemoryFiles& files, Input& input);

// What holds after any attempt at a cure. A file that is gone counts as cured.
void RequireSoundCure(MemoryFiles& files, std::string_view path, const Bytes& before, bool isCured);

class WatchedEngine : public TestEngine {
 public:
  using TestEngine::TestEngine;

  // False when the loader refuses it.
  bool LoadDataFile(ByteView file);
  void LoadShippedDataFile();

  // In the host's way, first without cures and then with them.
  void ScanAndCure(std::string_view path);

 private:
  void Scan();
  // True when it cured.
  bool ScanOnce();
  // The DOS scanner makes many cures in one call, and tells them once the change of all its passes holds:
  // the call is judged as a whole, by what it reported.
  void JudgeReportedCure();

  std::string_view path_;
  Bytes before_;
};

}  // namespace kavalon::fuzz
