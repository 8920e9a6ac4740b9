// Tarnby's walk of a drive through any integrity database.
#include "dos_scanner/integrity/integrity_walk.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/recorded_drive.h"
#include "tests/fuzz/harness/scripted_screen.h"

namespace kavalon::fuzz {
namespace {

using namespace tarnby;

DatabaseScan Scan(TempMachine& machine, std::string_view start, bool reconstructs) {
  Dos& dos = machine.TheDos();
  ScriptedScreen screen;
  // The answer is typed ahead, since nobody is there to give it: Enter takes the choice offered
  // first, Right then Enter the one beside it.
  screen.console.Type(reconstructs ? "<Enter>" : "<Right><Enter>");
  const DosScannerSettings settings = {.generateReport = false};
  const PackagePaths paths;
  ReportFile report(dos, settings, paths, machine.Folder());
  ScanTools tools(machine.TheMachine(), dos, screen.ui, report, NoGuard());
  tools.engineSettings.promptBeforeAction = false;
  tools.data.control.memoryOnlyLoad = false;
  // LoadVirusData returns false when it succeeds, hence the negation; the scan windows are opened
  // only after that.
  Require(!tools.data.LoadVirusData() && tools.output.OpenScanWindows(), "the scan starts");

  TreeWalk walk(dos, screen.ui, settings, tools, {});
  WalkThroughDatabase(dos, screen.ui, tools, walk, start);
  // The walk returns no result here, so its outcome is read from the counters that it left in the
  // tools.
  return {static_cast<int>(tools.statistics.scannedFileCount),
          static_cast<int>(tools.scan.infectedFileCount)};
}

const DatabaseScanner TARNBY = {"TARNBY", Scan};

}  // namespace

std::vector<Bytes> Seeds() { return DatabaseSeeds(TARNBY); }

void TryInput(ByteView bytes) { TryDatabase(TARNBY, bytes); }

}  // namespace kavalon::fuzz
