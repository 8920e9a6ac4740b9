// Mirrow's scan of a drive over any integrity database.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/recorded_drive.h"
#include "win_scanner/scan/scanner.h"

namespace kavalon::fuzz {
namespace {

using namespace mirrow;

// Declines every cure, and has one answer for every modified file.
struct UnattendedWindow : ScanWindow {
  void PumpScanMessage() override {}
  void ShowProgress() override {}
  // The scanner reads the answer from the run state after this returns, so it has to be stored
  // here. Other messages need none.
  void SendScanMessage(ScanMessage message, int /*wParam*/) override {
    if (message == WM_SCAN_VIRUS_ALERT) run.alertAnswer = AlertAnswer::IGNORE;
    if (message == WM_SCAN_MODIFIED_ALERT) run.modifiedAnswer = answer;
  }
  void ShowWarning(std::string_view /*text*/) override {}

  // Handed to the scanner together with the window, so both sides work on the same state.
  ScanRunState run;
  ModifiedAnswer answer = ModifiedAnswer::UPDATE;
};

// Builds a new scanner for each call, so nothing but the files on the drives passes from one scan
// to the next. The virus data is the file that Fill put beside the program, and both it and the
// database are opened before the scan starts.
DatabaseScan Scan(TempMachine& machine, std::string_view start, bool reconstructs) {
  const PackagePaths paths("C:\\KAVALON\\MIRROW.EXE");
  const ScanSettings settings = {.generateReport = false, .reportFileName = paths.DefaultScanReport()};
  Scanner scanner(machine.TheMachine(), machine.TheDos(NameStyle::LONG), paths, settings);
  Require(!scanner.LoadVirusData(), "the shipped data file loads");
  scanner.OpenIntegrityControlFile();

  UnattendedWindow window;
  if (reconstructs) window.answer = ModifiedAnswer::RECONSTRUCT;
  scanner.Scan(start, window.run, window);
  return {window.run.totalFiles, window.run.infected};
}

// The seeds and the trials share this scanner, whose database files are D:\MIRROW with each of the
// three extensions.
const DatabaseScanner MIRROW = {"MIRROW", Scan};

}  // namespace

std::vector<Bytes> Seeds() { return DatabaseSeeds(MIRROW); }

void TryInput(ByteView bytes) { TryDatabase(MIRROW, bytes); }

}  // namespace kavalon::fuzz
