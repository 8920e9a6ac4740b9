/*
 * Proves that scanning a clean file makes the engine allocate nothing once it has warmed up. The
 * global operator new counts into whatever allocationCount points to, CountInto sets that pointer
 * for one scope, and UncountedFiles clears it while the host does its own work. Scanner ties these
 * together and returns the count for one file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <utility>

#include "engine/cures/run_named_cures.h"
#include "engine/scan/file_scan.h"
#include "engine/scan/scan_file.h"
#include "engine/scan/signature_scan.h"
#include "tests/support/engine/test_engine.h"

namespace {

// Where allocations are counted, while they are.
thread_local int* allocationCount = nullptr;

}  // namespace

// The standard array forms call this one unless they are replaced too, so arrays are counted as
// well. Memory comes from malloc, which is why the delete operators below must use free.
void* operator new(size_t size) {
  if (allocationCount) ++*allocationCount;
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t& /*tag*/) noexcept { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t /*size*/) noexcept { std::free(block); }

namespace kavalon {
namespace {

constexpr std::string_view PATH = "C:\\A FOLDER WITH A LONG NAME\\GAME.COM";

// Redirects the count for as long as it lives and then restores the previous target, so scopes can
// nest: a null pointer inside a counted scope only pauses the count.
class CountInto {
 public:
  explicit CountInto(int* count) : before_(std::exchange(allocationCount, count)) {}
  ~CountInto() { allocationCount = before_; }

 private:
  int* before_;
};

// What the host allocates is not the engine's doing.
class UncountedFiles : public MemoryFiles {
 public:
  FileHandle HostOpenFile(std::string_view path, FileAccess access) override {
    // The guard needs a name. An unnamed temporary would end with its own statement, and the
    // host's allocations would be counted after all.
    const CountInto nothing(nullptr);
    return MemoryFiles::HostOpenFile(path, access);
  }
  bool HostCloseFile(FileHandle file) override {
    const CountInto nothing(nullptr);
    return MemoryFiles::HostCloseFile(file);
  }
  int32_t HostReadFile(FileHandle file, ByteSpan buffer) override {
    const CountInto nothing(nullptr);
    return MemoryFiles::HostReadFile(file, buffer);
  }
  void HostBeginChange(std::string_view path) override {
    const CountInto nothing(nullptr);
    MemoryFiles::HostBeginChange(path);
  }
  bool HostEndChange(bool keep) override {
    const CountInto nothing(nullptr);
    return MemoryFiles::HostEndChange(keep);
  }
};

class Scanner : TestEngine {
 public:
  explicit Scanner(const HostProfile& hostProfile) : TestEngine(hostProfile) { Load(ShippedDefinitions()); }

  int AllocationsFor(ByteView file) {
    // Storing the file allocates too, so it has to happen before counting starts.
    files_.Put(PATH, file);
    int count = 0;
    const CountInto counting(&count);
    // This profile goes through the complete scan of a file. For the others the steps are called
    // one by one, with both searches working on the file that OpenScanFile left open, and
    // CloseScanFile ending it before the next file.
    if (profile.namedCureRun == NamedCureRun::EVERY_ROW) {
      ScanFileForViruses(engine_, PATH);
    } else if (OpenScanFile(engine_, PATH)) {
      RunNamedCures(engine_, PATH);
      ScanOpenFileForSignatures(engine_, PATH);
      CloseScanFile(engine_);
    }
    return count;
  }

 private:
  // Has to stay ahead of engine_, which is given a reference to it; members are built in the order
  // of their declaration.
  UncountedFiles files_;
  Engine engine_{profile, settings, files_, memory, *this, data, scan, trace, macro};
};

TEST(CleanFile, CostsTheEngineNoAllocation) {
  for (const HostProfile& profile : {DOS_SCANNER_PROFILE, WINDOWS_SCANNER_PROFILE, MONITOR_PROFILE}) {
    // One scanner serves all files of a profile, because a new one would have to pay for its
    // buffer again. The first count must be above zero, which also shows that the counter works;
    // otherwise the zeros below would prove nothing.
    Scanner scanner(profile);
    // The first file pays for the scan buffer and for the room of its name.
    EXPECT_GT(scanner.AllocationsFor(SampleProgram(ProgramKind::COM)), 0);
    for (uint32_t seed = 0; seed < 60; ++seed) {
      // Lengths run from 100 to 29541 bytes, so even the shortest sample has ten bytes left after
      // the cut at 90.
      const size_t length = 100 + seed * 499;
      const Bytes com = SampleProgram(ProgramKind::COM, length, seed);
      const Bytes exe = SampleProgram(ProgramKind::EXE, length, seed);
      // Without its start a sample is noise, which leads the named routines much further.
      for (const ByteView file : {ByteView(com), ByteView(exe), ByteView(com).Sub(90)}) {
        ASSERT_EQ(scanner.AllocationsFor(file), 0) << "seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace kavalon
