// Meant above all for the thread sanitizer: the tsan preset.
#include <atomic>
#include <functional>
#include <thread>

#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr int THREADS = 16;
constexpr int SHARED_FILES = 4;
constexpr int READS_IN_A_PHASE = 100;
constexpr std::chrono::seconds SHORTEST_RUN(3);

class ManyThreads : public OstrelTest {
 protected:
  fs::path SharedFile(int turn) const { return root / (std::to_string(turn % SHARED_FILES) + ".EXE"); }

  // Under a name that is not monitored, so that it arrives with its virus.
  void Infect(int thread, const fs::path& path) {
    // Each thread drafts under its own number, so no two write the same draft. The rename then
    // replaces the shared file in one step, and a reader opens either the old file or the whole
    // new one.
    const fs::path draft = root / (std::to_string(thread) + ".TMP");
    WriteHostFile(draft, infected);
    fs::rename(draft, path);
  }

  void Work(int thread) {
    const fs::path own = root / (std::to_string(thread) + ".COM");
    for (int turn = thread; !done; ++turn) {
      // Seven shares no factor with SHARED_FILES, so turns 0, 7, 14 and 21 infect 0.EXE, 3.EXE,
      // 2.EXE and 1.EXE: no shared file is left out.
      if (turn % 7 == 0) Infect(thread, SharedFile(turn));
      if (turn % 5 == 0) WriteHostFile(own, clean);
      EXPECT_EQ(OpenAndRead(root / "CLEAN.EXE"), clean);

      // The phase is taken before the open and compared after the read. It only grows, so an even
      // and unchanged value means that no suspension was begun in between; infected bytes are a
      // failure just then.
      const int phaseBefore = phase;
      const std::optional<Bytes> bytes = OpenAndRead(SharedFile(turn));
      const bool watched = phaseBefore % 2 == 0 && phase == phaseBefore;
      EXPECT_FALSE(watched && bytes && bytes != clean)
          << "Read while the monitor was watching: " << bytes->size() << " bytes";
      ++(!bytes ? refused : bytes == clean ? cured : unwatched);
    }
  }

  void LetThemRead() {
    const auto reads = [&] { return refused + cured + unwatched; };
    const int goal = reads() + READS_IN_A_PHASE;
    EXPECT_TRUE(WaitUntil([&] { return reads() >= goal; })) << "The threads have come to a halt";
  }

  void Control(uint32_t code) { EXPECT_TRUE(monitor->Device().IoControl(code, {}, 0)); }

  // On the files at the root, which the monitor must be watching by now. `put` lays them out beforehand.
  void RunOn(const std::function<void(const std::string& name, const Bytes& bytes)>& put);
  void RunOn(char drive) {
    // The parentheses matter: a char added to the literal alone would shift a pointer instead of
    // building a string.
    RunOn([&](const std::string& name, const Bytes& bytes) { machine.Put(drive + (":\\" + name), bytes); });
  }

  fs::path root;

  std::atomic<int> phase = 0;  // odd while the monitor may be suspended
  std::atomic<bool> done = false;
  std::atomic<int> refused = 0, cured = 0, unwatched = 0;
};

void ManyThreads::RunOn(const std::function<void(const std::string& name, const Bytes& bytes)>& put) {
  put("CLEAN.EXE", clean);
  for (int file = 0; file < SHARED_FILES; ++file) put(std::to_string(file) + ".EXE", infected);
  Start(SILENT_CURE);

  std::vector<std::thread> threads;
  for (int thread = 0; thread < THREADS; ++thread) threads.emplace_back([this, thread] { Work(thread); });
  const auto end = std::chrono::steady_clock::now() + SHORTEST_RUN;
  for (int round = 0; !HasFailure() && (round < 4 || std::chrono::steady_clock::now() < end); ++round) {
    LetThemRead();
    monitor->TakeEvents();
    WriteMonitorOptions(machine, round % 2 == 0 ? SILENT_DENY : SILENT_CURE);
    Control(IOCTL_MONITOR_RELOAD_INI);
    LetThemRead();

    // Raised before the suspension and again after the resumption, so that an even phase lies
    // wholly within watched time. In the other order a reader could take an unwatched read for a
    // watched one.
    ++phase;
    Control(IOCTL_MONITOR_SUSPEND);
    LetThemRead();
    Control(IOCTL_MONITOR_RESUME);
    ++phase;
  }
  // The checks above are not fatal, so control comes here even after a failure. It must: a thread
  // destroyed before it is joined ends the whole process.
  done = true;
  for (std::thread& thread : threads) thread.join();

  // A zero would mean that denial, cure or suspension never met a reader, and that the run had
  // shown nothing about it.
  EXPECT_TRUE(refused > 0 && cured > 0 && unwatched > 0) << refused << ", " << cured << ", " << unwatched;
  EXPECT_EQ(monitor->Process().Errors(), "");
}

TEST_F(ManyThreads, NeverReadAnInfectedByteWhileTheMonitorWatches) {
  root = driveC;
  RunOn('C');
}

TEST_F(ManyThreads, NeverReadAnInfectedByteThroughALinkOutOfTheDrive) {
  const fs::path outside = machine.Folder() / "outside";
  fs::create_directory_symlink("../outside", machine.HostPath("C:\\OUT"));
  root = driveC / "OUT";
  RunOn([&](const std::string& name, const Bytes& bytes) { WriteHostFile(outside / name, bytes); });
}

TEST_F(ManyThreads, NeverReadAnInfectedByteOfAnImageWhileTheMonitorWatches) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  root = machine.Folder() / "mnt/A";
  RunOn('A');
  monitor->Stop(SIGTERM);
  EXPECT_EQ(image.Faults(), "");
}

}  // namespace
}  // namespace kavalon
