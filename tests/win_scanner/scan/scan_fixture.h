// Mirrow's scanner on a machine with the folder drive D:, under a window that only takes notes.
#pragma once

#include <gmock/gmock.h>

#include <functional>

#include "tests/support/engine/virus_sources.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/file_specimens.h"
#include "win_scanner/scan/scanner.h"

namespace kavalon::mirrow {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A row of the list as the tests see it: file, virus and action.
inline std::string RowOf(const ScanRunState& run) {
  return run.eventFile + "|" + run.eventVirus + "|" + run.actionText;
}

class ScanFixture : public testing::Test, public ScanWindow {
 protected:
  ScanFixture() {
    machine.AddFolderDrive('D');
    machine.UseFakeClock().Set({{1997, 3, 9}, {23, 0, 0}}, {{1997, 3, 10}, {4, 5, 6}});
    Know(ShippedDefinitions());
    settings.reportFileName = paths.DefaultScanReport();
    settings.scanWithPause = false;
  }

  void Know(const VirusDefinitions& definitions) {
    machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(definitions));
  }

  void Scan(std::string_view start = "D:\\") {
    run = {};
    visited.clear(), rows.clear(), alerts.clear();
    dos.emplace(machine.TheDos(NameStyle::LONG));
    if (beforeScan) beforeScan(*dos);
    ScanAs(machine.TheMachine(), *dos, settings, start, run, *this);
  }

  // One scan by a Mirrow of its own on this machine.
  void ScanAs(Machine& itsMachine, Dos& itsDos, const ScanSettings& itsSettings, std::string_view start,
              ScanRunState& itsRun, ScanWindow& window) {
    Scanner scanner(itsMachine, itsDos, paths, itsSettings);
    ASSERT_EQ(scanner.LoadVirusData(), std::nullopt);
    scanner.OpenIntegrityControlFile();
    scanner.DeleteLastScanReport();
    scanner.Scan(start, itsRun, window);
  }

  std::string LastReport() { return machine.GetText(paths.LastScanReport()); }
  // Total, infected, cleaned, modified and reconstructed.
  std::vector<int> Counts() const {
    return {run.totalFiles, run.infected, run.cured, run.modified, run.reconstructed};
  }

  void PumpScanMessage() override {}
  void ShowProgress() override {
    if (run.totalFiles == static_cast<int>(visited.size())) return;
    visited.push_back(run.progressPath);
    if (beforeFile) beforeFile(run.progressPath);
  }
  void SendScanMessage(ScanMessage message, int wParam) override {
    if (message == WM_SCAN_ADD_ROW) {
      rows.push_back(RowOf(run));
      return;
    }
    alerts.emplace_back(message, wParam);
    if (answer) answer();
  }
  void ShowWarning(std::string_view text) override { warning = text; }

  const Bytes program = SampleProgram(ProgramKind::COM);
  TempMachine machine;
  std::optional<FaultyDos> dos;
  PackagePaths paths{"C:\\KAVALON\\MIRROW.EXE"};
  ScanSettings settings;
  ScanRunState run;

  std::function<void(FaultyDos&)> beforeScan;
  std::function<void(const std::string&)> beforeFile;
  // Without it every alert is closed without a button.
  std::function<void()> answer;
  std::vector<std::string> visited, rows;
  std::vector<std::pair<ScanMessage, int>> alerts;
  std::string warning;
};

}  // namespace kavalon::mirrow
