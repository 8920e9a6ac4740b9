// What the monitor costs: against the plain folder beneath it, against an unscanned file through the same
// mount, with many readers at once, and doing nothing.
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <latch>
#include <stdexcept>
#include <thread>

#include "bench/harness/bench.h"
#include "bench/harness/program_tree.h"
#include "bench/harness/timed_process.h"
#include "platform/posix/file_io.h"
#include "platform/posix/host_time.h"
#include "tests/support/monitor/running_monitor.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int FILES = 100;
constexpr int OPENS = 2000;
constexpr size_t FILE_LENGTH = 15'000;
constexpr int SMALL_PROGRAMS = 3200;
constexpr size_t SMALL_LENGTH = 4000;
constexpr int READERS = 32;
// Other programs on the machine load the mount's threads more than the plain folder: the best of more rounds
// shows what the monitor itself costs.
constexpr int ROUNDS = 9;
constexpr std::chrono::nanoseconds IDLE_TIME = std::chrono::seconds(2);

fs::path FileAt(const fs::path& folder, int number, const char* extension) {
  return folder / (std::to_string(number % FILES) + extension);
}

fs::path SmallProgramAt(const fs::path& folder, int number) {
  return folder / (std::to_string(number) + (number % 2 == 0 ? ".EXE" : ".COM"));
}

void ReadWhole(const fs::path& path, Bytes& buffer) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (ReadFully(file, 0, buffer) != static_cast<int64_t>(buffer.size()))
    throw std::runtime_error("a clean file could not be read: " + path.string());
}

void ReadFiles(const fs::path& folder, const char* extension) {
  Bytes buffer(FILE_LENGTH);
  for (int number = 0; number < OPENS; ++number) ReadWhole(FileAt(folder, number, extension), buffer);
}

// As a user would read a folder of programs.
void CatSmallPrograms(const fs::path& folder) {
  RunProcess({.arguments = {"sh", "-c", "find \"$0\" -type f -print0 | xargs -0 cat >/dev/null", folder}});
}

double Median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Each reader reads programs of its own, all starting at once. What counts is how long one open takes.
double MedianOpenSeconds(const fs::path& folder, int readers) {
  std::vector<std::vector<double>> seconds(readers);
  std::latch ready(readers);
  std::vector<std::jthread> threads;
  threads.reserve(readers);
  for (int reader = 0; reader < readers; ++reader) {
    threads.emplace_back([&, reader] {
      Bytes buffer(SMALL_LENGTH);
      ready.arrive_and_wait();
      for (int number = reader; number < SMALL_PROGRAMS; number += readers) {
        const auto start = Clock::now();
        const Descriptor file(open(SmallProgramAt(folder, number).c_str(), O_RDONLY | O_CLOEXEC));
        seconds[reader].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (ReadFully(file, 0, buffer) != static_cast<int64_t>(buffer.size()))
          throw std::runtime_error("a clean program could not be read");
      }
    });
  }
  threads.clear();
  std::vector<double> all;
  for (const std::vector<double>& own : seconds) all.insert(all.end(), own.begin(), own.end());
  return Median(all);
}

// The floor is one reader alone, over the same programs. The best round of each counts, as in TimeBoth.
Timing TimeManyReaders(const fs::path& folder) {
  Timing best = {INFINITY, INFINITY};
  for (int round = 0; round < ROUNDS; ++round) {
    best.floor = std::min(best.floor, MedianOpenSeconds(folder, 1));
    best.figure = std::min(best.figure, MedianOpenSeconds(folder, READERS));
  }
  return best;
}

double IdlePercentOfACore(int process) {
  clockid_t clock = 0;
  if (clock_getcpuclockid(process, &clock) != 0) throw std::runtime_error("the monitor has no CPU clock");
  const int64_t before = Nanoseconds(ReadHostClock(clock));
  std::this_thread::sleep_for(IDLE_TIME);
  return 100.0 * static_cast<double>(Nanoseconds(ReadHostClock(clock)) - before) / IDLE_TIME.count();
}

}  // namespace

void RunBenchmarks(Scoreboard& scoreboard) {
  if (const std::string& why = WhyNoMountHere(); !why.empty()) {
    std::cout << "The monitor is not measured. " << why << "\n";
    return;
  }
  TempMachine machine;
  const fs::path folder = machine.AddFolderDrive('D') / "GAMES";
  for (int number = 0; number < FILES; ++number) {
    const Bytes program =
        SampleProgram(number % 2 == 0 ? ProgramKind::EXE : ProgramKind::COM, FILE_LENGTH, number);
    for (const char* extension : {".EXE", ".DAT"}) WriteHostFile(FileAt(folder, number, extension), program);
  }
  // The same small programs in the drive and in a plain folder of the same file system.
  const fs::path watched = folder.parent_path() / "SMALL";
  const fs::path plain = machine.Folder() / "plain";
  for (int number = 0; number < SMALL_PROGRAMS; ++number) {
    const Bytes program =
        SampleProgram(number % 2 == 0 ? ProgramKind::EXE : ProgramKind::COM, SMALL_LENGTH, number);
    for (const fs::path& place : {watched, plain}) WriteHostFile(SmallProgramAt(place, number), program);
  }
  WriteHostFile(folder / "VIRUS.COM", CurableSpecimen(SampleProgram(ProgramKind::COM)));
  InstallMonitor(machine, {.prompt = false, .cure = false});
  machine.Put("C:\\KAVALON\\KAVALON.CTL", LargeVirusData());

  RunningMonitor monitor(machine);
  if (Descriptor(open((folder / "VIRUS.COM").c_str(), O_RDONLY)))
    throw std::runtime_error("nothing is scanned");
  scoreboard.Add("cat of small programs through a watched drive", "in a plain folder",
                 TimeBoth([&] { CatSmallPrograms(watched); }, [&] { CatSmallPrograms(plain); }, ROUNDS), 5,
                 SMALL_PROGRAMS);
  scoreboard.Add("Opening a program while 31 other readers open others", "one reader alone",
                 TimeManyReaders(watched), 2);
  // The kernel's own share of that: the same readers in the plain folder.
  scoreboard.Compare("The same in a plain folder", "one reader alone there", TimeManyReaders(plain));
  scoreboard.Add("Opening, reading and closing a monitored file", "an unmonitored one through the same mount",
                 TimeBoth([&] { ReadFiles(folder, ".EXE"); }, [&] { ReadFiles(folder, ".DAT"); }, ROUNDS), 2,
                 OPENS);
  scoreboard.AddAmount("The idle monitor", IdlePercentOfACore(monitor.Process().Id()), 1, "% of a core");
}

}  // namespace kavalon
