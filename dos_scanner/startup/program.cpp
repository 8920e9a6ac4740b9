#include "dos_scanner/startup/program.h"

#include <utility>

#include "dos_scanner/menu/main_menu.h"
#include "dos_scanner/settings/schedule.h"
#include "dos_scanner/startup/start_screen.h"
#include "engine/memory/memory_scan.h"
#include "monitor/protocol.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

constexpr uint32_t CHECKSUM_STACK_SIZE = 4343;

// The only Windows that a machine can run is in enhanced mode.
bool IsWindowsRunning(const Machine& machine) { return IsVirtualMachineManagerRunning(machine.Folder()); }

}  // namespace

Program::Program(const ProgramContext& context, std::string startDirectory)
    : context_(context),
      ui_(context.ui),
      criticalErrors_(ui_, context.dos),
      guard_(context.machine.TheResidents(), context.machine.Memory(), criticalErrors_),
      dosMonitor_(context.machine.TheResidents(), context.machine.Memory()),
      tools_(context.machine, context.dos, ui_, context.report, guard_),
      scanner_(context, tools_, windowsMonitor_, criticalErrors_),
      startDirectory_(std::move(startDirectory)) {}

int Program::Run() {
  SaveScreen();
  // Whoever started a scan without the menus learns from the exit code whether an error cut it short, or
  // kept it from starting at all.
  const bool scanFailed = StartUp() ? !Work() : virusDataFailed_ && scanner_.ScansWithoutMenus();
  ExitProgram();
  if (startFailure_ == nullptr) return scanFailed ? 1 : 0;
  ui_.console.WriteText(startFailure_);
  return 1;
}

bool Program::StartUp() {
  // Before anything else reports, so that the report keeps the order of the runs.
  context_.report.RecoverWorkingReports();
  const bool underWindows = IsWindowsRunning(context_.machine);
  tools_.engineSettings.volumeLockingEnabled = underWindows;
  OpenHelpFile(ui_, context_.dos, context_.paths.helpFilePath);
  PrepareDisplay(ui_, context_.machine.Display(), context_.commandLine, underWindows);
  if (underWindows && !WarnOfWindows(ui_, context_.windows95Edition)) return false;
  if (context_.commandLine.viewHelpOnly) {
    WriteRow(ui_, "", 0, ui_.colours.background);
    ShowHelp(ui_, HELP_INDEX);
    return false;
  }
  // This one infects whatever is opened, so it goes before the data file is.
  if (DeactivateNatasInMemory(tools_.memory)) scanner_.ReportMemoryVirus("Natas.4744");
  if (!CheckSchedule()) return false;

  TakeOverFromResidents();
  if (!ReserveChecksumStack()) return false;
  criticalErrors_.Install();
  ShowTitleScreen(ui_);
  if (!ScanMemory()) return false;
  tools_.data.control.memoryOnlyLoad = false;
  if (!LoadVirusData("Loading virus database ...")) return false;
  scanner_.ReportRestoredFiles();
  return true;
}

bool Program::CheckSchedule() {
  if (ui_.console.Interrupted()) return false;
  if (!context_.commandLine.scheduledScanRequested) return true;
  const DosDate today = ui_.clock.LocalTime().date;
  scanner_.scheduledScanRunning = IsScheduledScanDue(context_.settings, today) &&
                                  StampScheduledScanRun(context_.dos, context_.paths.iniFilePath, today);
  return scanner_.scheduledScanRunning;
}

void Program::TakeOverFromResidents() {
  dosMonitor_.SetDosMonitorSuspended(true);
  windowsMonitor_.GetMonitorVxdEntry(context_.machine.Folder());
  guard_.ToggleEveryInterception();
  residentsTakenOver_ = true;
}

// A walk that ran out of room for its stack half-way would leave directories unscanned.
bool Program::ReserveChecksumStack() {
  if (tools_.memory.HostFreeFarMemory() >= CHECKSUM_STACK_SIZE) return true;
  startFailure_ = "\nUnable to allocate buffer for Checksum Stack.";
  return false;
}

bool Program::ScanMemory() {
  const bool memoryScanEnabled = context_.settings.scanMemoryUnderDos &&
                                 !context_.commandLine.skipMemoryScan &&
                                 tools_.memory.HostFreeFarMemory() >= STARTUP_FREE_MEMORY;
  tools_.data.control.memoryScanEnabled = memoryScanEnabled;
  if (!LoadVirusData("Checking Integrity...")) return false;
  if (!memoryScanEnabled) return true;

  StatusBox status(ui_, "Scanning memory for viruses ...");
  ScanMemoryForViruses(tools_.engine, [this](std::string_view name) { scanner_.ReportMemoryVirus(name); });
  tools_.data.FreeMemoryVirusTables();
  status.ShowStatusBoxLines("Scanning memory completed.");
  return true;
}

bool Program::LoadVirusData(std::string_view statusText) {
  const StatusBox status(ui_, statusText);
  const std::optional<std::string_view> failure = tools_.data.LoadVirusData();
  if (failure) tools_.output.TextMessageBox(*failure);
  virusDataFailed_ = failure.has_value();
  return !failure;
}

bool Program::Work() {
  const std::string& commandLinePath = context_.commandLine.commandLinePath;
  if (!scanner_.ScansWithoutMenus()) {
    MainMenu(context_, scanner_, dosMonitor_, !context_.windows95Edition && IsMonitorInstalled(context_.dos))
        .Run();
    return true;
  }
  const std::vector<std::string> paths =
      scanner_.scheduledScanRunning ? context_.settings.scheduledScanPaths : std::vector{commandLinePath};
  bool ranToTheirEnd = true;
  for (size_t i = 0; i < paths.size() && !ui_.console.Interrupted(); ++i) {
    ranToTheirEnd &= scanner_.Scan({paths[i]}, std::span(paths).subspan(i + 1));
  }
  return ranToTheirEnd;
}

void Program::SaveScreen() {
  savedScreen_ = ui_.videoMemory.Save(WHOLE_SCREEN);
  savedCursor_ = ui_.videoMemory.cursor;
}

void Program::RestoreScreen() {
  ui_.videoMemory.Reset();
  ui_.videoMemory.Restore(savedScreen_);
  ui_.videoMemory.cursor = savedCursor_;
  SetCursorShape(ui_, true);
}

void Program::ExitProgram() {
  // /AUTOINST leaves the machine as it is, but the terminal is the user's and always goes back.
  if (!context_.commandLine.autoInstallMode) {
    MouseReset(ui_);
    RestoreScreen();
    EnterDirectory(context_.dos, startDirectory_);
    CloseHelpFile(ui_);
    if (residentsTakenOver_) {
      dosMonitor_.SetDosMonitorSuspended(false);
      windowsMonitor_.CallMonitorVxd(MONITOR_API_RESUME);
      guard_.ToggleEveryInterception();
    }
    tools_.data.FreeVirusTables();
  }
  ui_.console.Release();
}

}  // namespace kavalon::tarnby
