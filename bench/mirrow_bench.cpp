// The whole of MIRROW.EXE, window and all, over a large tree of clean programs.
#include <stdexcept>

#include "base/format.h"
#include "bench/harness/bench.h"
#include "bench/harness/program_tree.h"
#include "bench/harness/timed_process.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

constexpr double SPLASH_SECONDS = 4;
constexpr int ROUNDS = 3;
constexpr uintmax_t FILE_RECORD_SIZE = 303;

void Scan(TempMachine& machine) {
  // Runs one scan to its end and then checks what it left behind, so that a scan that stopped
  // early or skipped files cannot pass as a fast one.
  ProcessRun run = {.arguments = {machine.HostPath("C:\\KAVALON\\MIRROW.EXE"), "/BEGINDIR=D:\\"},
                    .environment = machine.CommandOf({}).environment};
  // Lets Qt draw without a display.
  run.environment.emplace_back("QT_QPA_PLATFORM=offscreen");
  RunProcess(run);

  const std::string report = machine.GetText("C:\\KAVALON\\Mirrow.Tmp");
  // The carriage return ends the number, so 20,000 does not match the start of a longer one. The
  // file must hold one record more than there are programs: 20,001 times 303 is 6,060,303 bytes.
  if (report.find(Format("Total Files\t: %d\r", TREE_FILES)) == std::string::npos ||
      report.find("\nTime") != std::string::npos ||
      std::filesystem::file_size(machine.HostPath("D:\\MIRROW.ORT")) != (TREE_FILES + 1) * FILE_RECORD_SIZE) {
    throw std::runtime_error("the scan went wrong:" + report);
  }
}

void DeleteDatabase(const std::filesystem::path& tree) {
  // Removing a file that is not there is no error, so this also works before the first scan.
  for (const char* name : {"MIRROW.IMP", "MIRROW.ORT", "MIRROW.ANT"}) std::filesystem::remove(tree / name);
}

Timing TimeWithoutSplash(const std::function<void()>& scan, const std::filesystem::path& tree) {
  Timing timing = TimeBoth(
      scan, [&] { ReadStartOfEveryFile(tree); }, ROUNDS);
  // Comes off the scan alone, not the floor: a best time of 5.2 s counts as 1.2 s.
  timing.figure -= SPLASH_SECONDS;
  return timing;
}

}  // namespace

void RunBenchmarks(Scoreboard& scoreboard) {
  TempMachine machine;
  const std::filesystem::path tree = machine.AddFolderDrive('D');
  MakeProgramTree(tree);
  machine.CopyIn(KAVALON_BUILD_DIR "/package/KAVALON", "C:\\KAVALON");
  // Has to follow the copy, so that the large data is what the scan finds in the folder.
  machine.Put("C:\\KAVALON\\KAVALON.CTL", LargeVirusData());

  // Deleting inside the timed work makes every round a first scan.
  const auto firstScan = [&] {
    DeleteDatabase(tree);
    Scan(machine);
  };
  scoreboard.Add("Mirrow's first scan of 20,000 programs", READ_FLOOR_NAME,
                 TimeWithoutSplash(firstScan, tree), 8);
  // Relies on the database that the last first scan left, so the two measurements cannot change
  // places.
  scoreboard.Add("Mirrow's Normal scan of the unchanged tree", READ_FLOOR_NAME,
                 TimeWithoutSplash([&] { Scan(machine); }, tree), 3);
}

}  // namespace kavalon
