// The whole of TARNBY.EXE over a large tree of clean programs, and from its start to its menu.
#include <stdexcept>

#include "base/format.h"
#include "bench/harness/bench.h"
#include "bench/harness/program_tree.h"
#include "bench/harness/timed_process.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

constexpr const char* REPORT = "C:\\KAVALON\\REPORT.DOC";
constexpr const char* INI = "C:\\KAVALON\\TARNBY.INI";

ProcessRun Tarnby(TempMachine& machine) {
  return {.arguments = {machine.HostPath("C:\\KAVALON\\TARNBY.EXE")},
          .environment = machine.CommandOf({}).environment};
}

// Gives the peak memory. Every file that is infected is to be cured.
double Scan(TempMachine& machine, const char* path, int files, bool onTerminal, int infected = 0) {
  ProcessRun run = Tarnby(machine);
  run.arguments.emplace_back(path);
  run.onTerminal = onTerminal;
  const double megabytes = RunProcess(run);

  // The scanner counts itself too.
  const std::string report = machine.GetText(REPORT);
  const bool allCured =
      infected == 0 || report.find(Format("Cleaned       : %8d", infected)) != std::string::npos;
  if (report.find(Format("Total files   : %8d", files + 1)) == std::string::npos || !allCured ||
      report.find("Error") != std::string::npos) {
    throw std::runtime_error("the scan went wrong:" + report);
  }
  std::filesystem::remove(machine.HostPath(REPORT));
  return megabytes;
}

void StartAndLeave(TempMachine& machine) {
  ProcessRun run = Tarnby(machine);
  run.onTerminal = true;
  run.awaitedText = "Configure";
  run.keys = "x";
  RunProcess(run);
}

// What a cure that holds whole or not at all costs beyond its own writes.
constexpr double CURE_AIM = 3;

}  // namespace

void RunBenchmarks(Scoreboard& scoreboard) {
  TempMachine machine;
  const std::filesystem::path large = machine.AddFolderDrive('D');
  MakeProgramTree(large);
  MakeProgramTree(machine.AddFolderDrive('E'), TREE_FILES / 10);
  machine.Put("C:\\KAVALON\\KAVALON.CTL", LargeVirusData());
  std::filesystem::copy(KAVALON_BUILD_DIR "/package/KAVALON/TARNBY.EXE", machine.HostPath("C:\\KAVALON"));

  const auto scan = [&] { return Scan(machine, "D:\\", TREE_FILES, false); };
  const auto floor = [&] { ReadStartOfEveryFile(large); };
  scoreboard.Add("Tarnby scanning 20,000 programs for 2,000 signatures", READ_FLOOR_NAME,
                 TimeBoth(scan, floor), 3);
  scoreboard.Add("The same on a terminal", READ_FLOOR_NAME,
                 TimeBoth([&] { Scan(machine, "D:\\", TREE_FILES, true); }, floor), 4);
  scoreboard.Add("Ten times the files", "2,000 programs",
                 TimeBoth(scan, [&] { Scan(machine, "E:\\", TREE_FILES / 10, false); }), 11);
  scoreboard.AddAmount("Tarnby's peak memory", scan(), 16, "MB");
  scoreboard.AddAmount("From Tarnby's start to its menu, and out again",
                       TimeBoth([&] { StartAndLeave(machine); }, [] {}).figure * 1000, 100, "ms");

  // Each cure is made whole or not at all, which costs flushes of its own.
  const std::filesystem::path infected = machine.AddFolderDrive('F');
  machine.PutText(INI, "[Vaccination]\nScanWithPause = No\n");
  scoreboard.Add("Tarnby curing 1,000 programs", WRITE_FLOOR_NAME,
                 TimeBoth([&] { Scan(machine, "F:\\", INFECTED_FILES, false, INFECTED_FILES); },
                          [&] { WriteCuresOfInfectedTree(infected); }, [&] { MakeInfectedTree(infected); }),
                 CURE_AIM);
}

}  // namespace kavalon
