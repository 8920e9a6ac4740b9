// What the monitor costs: a scanned open against an unscanned one through the same mount, and doing nothing.
#include <fcntl.h>

#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "bench/harness/bench.h"
#include "bench/harness/program_tree.h"
#include "platform/posix/file_io.h"
#include "platform/posix/host_time.h"
#include "tests/support/monitor/running_monitor.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr int FILES = 100;
constexpr int OPENS = 2000;
constexpr size_t FILE_LENGTH = 15'000;
constexpr std::chrono::nanoseconds IDLE_TIME = std::chrono::seconds(2);

fs::path FileAt(const fs::path& folder, int number, const char* extension) {
  return folder / (std::to_string(number % FILES) + extension);
}

void ReadFiles(const fs::path& folder, const char* extension) {
  Bytes buffer(FILE_LENGTH);
  for (int number = 0; number < OPENS; ++number) {
    const Descriptor file(open(FileAt(folder, number, extension).c_str(), O_RDONLY));
    if (ReadFully(file, 0, buffer) != FILE_LENGTH) throw std::runtime_error("a clean file could not be read");
  }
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
  WriteHostFile(folder / "VIRUS.COM", CurableSpecimen(SampleProgram(ProgramKind::COM)));
  InstallMonitor(machine, {.prompt = false, .cure = false});
  machine.Put("C:\\KAVALON\\KAVALON.CTL", LargeVirusData());

  RunningMonitor monitor(machine);
  if (Descriptor(open((folder / "VIRUS.COM").c_str(), O_RDONLY)))
    throw std::runtime_error("nothing is scanned");
  scoreboard.Add("Opening, reading and closing a monitored file", "an unmonitored one through the same mount",
                 TimeBoth([&] { ReadFiles(folder, ".EXE"); }, [&] { ReadFiles(folder, ".DAT"); }), 2, OPENS);
  scoreboard.AddAmount("The idle monitor", IdlePercentOfACore(monitor.Process().Id()), 1, "% of a core");
}

}  // namespace kavalon
