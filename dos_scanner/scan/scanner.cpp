/*
 * Runs one scan from start to finish and keeps its report. Scan prepares the report, settings and
 * counters, then RunScanSession opens the screen, checks the sectors when the target is a root,
 * walks the files and writes the summary. Each stage returns an Outcome, and the next runs only
 * after COMPLETED. A few flags outlive a single scan: whether the report already has its title,
 * whether the self scan is still due, and whether the virus tables failed to load.
 */
#include "dos_scanner/scan/scanner.h"

#include <utility>

#include "base/dos_path.h"
#include "base/format.h"
#include "dos_scanner/integrity/integrity_walk.h"
#include "dos_scanner/report/scan_summary.h"
#include "dos_scanner/scan/restored_files.h"
#include "dos_scanner/system/drives.h"
#include "engine/boot/boot_scan.h"
#include "monitor/protocol.h"
#include "textui/controls/message_box.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

// Long enough to read why a scan ended before its screen goes.
constexpr int FAILURE_TICKS = 36;

// A pattern scans only some files of one directory, and the report must not claim more.
std::string ItemsOf(const ScanTarget& target) {
  return target.scanFileSpec.empty() ? target.path : JoinPath(target.path, target.scanFileSpec);
}

DriveKind KindOfDriveOf(const Dos& dos, std::string_view path) {
  // A path without a drive is judged by the current drive.
  return GetDriveKind(dos, DriveOf(path).value_or(dos.CurrentDrive()));
}

void CopySettings(const ProgramContext& program, EngineSettings& engine) {
  const DosScannerSettings& settings = program.settings;
  // Copied at every scan, so that settings changed since the last one take effect. The last two
  // come from the command line alone.
  engine.promptBeforeAction = settings.promptBeforeAction;
  engine.cureViruses = settings.cureViruses;
  engine.suspiciousMacroCheck = settings.suspiciousMacroCheck;
  engine.displaySuspiciousMacros = settings.displaySuspiciousMacros;
  engine.suspiciousMacroCure = settings.suspiciousMacroCure;
  engine.noMacroCheck = program.commandLine.noMacroCheck;
  engine.fixDocuments = program.commandLine.fixDocuments;
}

}  // namespace

bool Scanner::Scan(const ScanTarget& target, std::span<const std::string> pathsAfter) {
  // Stays suspended until the matching call at the end, so a new early return in between would
  // leave the monitor suspended.
  windowsMonitor_.CallMonitorVxd(MONITOR_API_SUSPEND);
  program_.report.OpenWorkingReport();
  CopySettings(program_, tools_.engineSettings);
  ResetScanCounters();
  const bool ranToItsEnd = RunScanSession(target);
  tools_.output.CloseScanWindows();
  if (program_.ui.console.Interrupted()) {
    // An aborted disk or unloadable tables also stop the run, but they have their own lines in the
    // report, and a line about Ctrl+C would give the wrong cause.
    if (!criticalErrors_.Aborted() && !tablesFailed_) CtrlBreakHandler();
    ReportUnscannedPaths(pathsAfter);
  }
  program_.report.FinishReport();
  windowsMonitor_.CallMonitorVxd(MONITOR_API_RESUME);
  return ranToItsEnd;
}

void Scanner::ScanFileSpec(std::string_view text) {
  if (const std::optional<ScanTarget> target = ParseFileSpec(program_.dos, text)) Scan(*target);
}

void Scanner::ReportMemoryVirus(std::string_view name) {
  const std::string finding = Format("%s virus found in Memory.", std::string(name).c_str());
  const std::string action = "Deactivated.";
  // Written before the box opens, so the finding is in the report however long the box waits.
  ReportAtOnce({finding + " - " + action});

  // A scheduled scan must not stop at a box that waits for an answer.
  if (scheduledScanRunning) return;
  const HelpContext help(program_.ui, "DeactivateVirus");
  TextMessageBox(program_.ui,
                 {.messageLines = {finding, action}, .messageButtons = {OK_BUTTON, HELP_BUTTON}});
}

void Scanner::ReportRestoredFiles() {
  const RestoredFileLines lines = TakeRestoredFileLines(program_.dos);
  if (lines.report.empty()) return;
  ReportAtOnce(lines.report);
  if (!scheduledScanRunning)
    TextMessageBox(program_.ui, {.messageLines = lines.box, .messageButtons = {OK_BUTTON}});
}

// Writes lines outside a scan and finishes the report each time. The first call starts a new
// report with its title; later ones add to it, and the flag tells the next WriteHeader that the
// title is there.
void Scanner::ReportAtOnce(const std::vector<std::string>& lines) {
  ReportFile& report = program_.report;
  report.OpenWorkingReport();
  if (!std::exchange(memoryVirusReported_, true)) {
    report.MarkPreviousReportStart();
    report.WriteReportTitle(program_.ui.clock.LocalTime().date);
  }
  for (const std::string& line : lines) report.ReportPrintf(line);
  report.FinishReport();
}

void Scanner::ResetScanCounters() {
  tools_.statistics = {};
  tools_.scan.infectedFileCount = 0;
  tools_.scan.curedFileCount = 0;
  program_.ui.stopwatch.Reset();
  // A click made before the scan would otherwise press a button in its first poll.
  program_.ui.mouse.mouseClicked = false;
}

bool Scanner::ScansWithoutMenus() const {
  return scheduledScanRunning || !program_.commandLine.commandLinePath.empty();
}

// False means a failure, an unreadable start, an aborted disk or, without menus, a missing path. A
// scan that the user cancels still gives true, and so does a missing path chosen from the menus,
// which the box has already explained.
bool Scanner::RunScanSession(const ScanTarget& target) {
  // A disk that fails as the path is looked for ends the scan there, and that is no missing path.
  const bool pathExists = CheckScanPathExists(program_.dos, target);
  if (!pathExists && !criticalErrors_.Aborted()) {
    constexpr std::string_view MISSING = " Directory or file does not exist! ";
    tools_.output.TextMessageBox(MISSING);
    if (!ScansWithoutMenus()) return true;
    // Whoever reads the report later must not take the path for scanned and clean.
    WriteHeader(target, program_.ui.clock.LocalTime());
    program_.report.ReportPrintf(Format("Not scanned   : %s -%s", ItemsOf(target).c_str(), MISSING.data()));
    return false;
  }
  if (!tools_.output.OpenScanWindows()) {
    tools_.output.TextMessageBox("Unable to allocate memory for scanning");
    return false;
  }
  const Clock& clock = program_.ui.clock;
  const DateTime start = clock.LocalTime();
  WriteHeader(target, start);
  TellRestoredFiles(tools_);
  tools_.output.ShowScanStatistics();

  // Boot sectors and partitions belong to a whole drive, so only a root such as "C:\" has them
  // scanned; "C:\DOS" goes straight to its files. A missing path gets this far only when the disk
  // aborted, and then only the report is completed.
  Outcome outcome = !pathExists           ? Outcome::FAILED
                    : IsRoot(target.path) ? ScanSectors(*DriveOf(target.path))
                                          : Outcome::COMPLETED;
  if (outcome == Outcome::COMPLETED) outcome = ScanFiles(target);
  if (criticalErrors_.Aborted()) {
    program_.report.ReportPrintf(
        Format("Scanning of %s aborted: %s", ItemsOf(target).c_str(), criticalErrors_.AbortedBy().c_str()));
  }

  const bool interrupted = outcome != Outcome::COMPLETED || criticalErrors_.Aborted();
  WriteScanSummary(program_.report, {.interrupted = interrupted,
                                     .start = start,
                                     .end = clock.LocalTime(),
                                     .responseSeconds = program_.ui.stopwatch.TotalSeconds(),
                                     .counts = tools_.statistics.With(tools_.scan)});
  // After a failure there is no offer to view the report, as its message has already been shown.
  if (outcome == Outcome::FAILED) return false;
  // Must run while the scan windows are open, since the question is placed by the tree window.
  AskToViewReport(interrupted);
  return outcome != Outcome::NOT_SCANNED && !criticalErrors_.Aborted();
}

bool Scanner::IsEnhancedScan() const {
  const DosScannerSettings& settings = program_.settings;
  return (scheduledScanRunning ? settings.scheduledScanType : settings.normalScanType) == SCAN_TYPE_ALL;
}

void Scanner::WriteHeader(const ScanTarget& target, const DateTime& start) {
  ReportFile& report = program_.report;
  // Takes over a title that ReportAtOnce wrote and clears the flag, so that the scan after this
  // one gets its own title.
  const bool hasTitle = std::exchange(memoryVirusReported_, false);
  if (!hasTitle) report.MarkPreviousReportStart();
  // Tests the flag and sets it for the next call: after a scheduled scan it is false, so the next
  // path of the same run adds no second heading; after a normal scan it is true.
  if (!std::exchange(writeReportHeader_, !scheduledScanRunning)) return;
  if (!hasTitle) report.WriteReportTitle(start.date);
  const std::string items = ItemsOf(target);
  WriteScanHeading(report, {.scheduled = scheduledScanRunning,
                            .enhanced = IsEnhancedScan(),
                            .start = start.time,
                            .path = items,
                            .driveKind = KindOfDriveOf(program_.dos, target.path)});
}

Scanner::Outcome Scanner::ScanSectors(int drive) {
  // Without the tables no sector could be recognised as infected, so nothing is read before they
  // load.
  if (!Loaded(tools_.data.LoadBootVirusTables())) return Outcome::FAILED;
  ScanScreen& screen = tools_.output.Screen();
  BootPrompts prompts(program_.ui, tools_.engine, screen.Buttons());
  const BootScanResult result = ScanBootSectorsAndPartitions(tools_.engine, tools_.disks, prompts, drive);
  // The engine has told what failed.
  if (result == BootScanResult::FAILED) {
    // The wait keeps the engine's last words on screen, since Scan closes the windows right after
    // a failure.
    WaitTicks(program_.ui, FAILURE_TICKS);
    return Outcome::FAILED;
  }
  // Empties the window of the sector scan's output, so that the directory tree starts at its top.
  screen.ClearProgressWindow();
  tools_.output.ShowScanStatistics();
  return result == BootScanResult::DONE ? Outcome::COMPLETED : Outcome::INTERRUPTED;
}

Scanner::Outcome Scanner::ScanFiles(const ScanTarget& target) {
  if (!Loaded(tools_.data.LoadFileVirusTables())) return Outcome::FAILED;
  if (!AllocateScanBuffer(tools_.engine)) return Failed("Unable to allocate memory for scanning");
  // Comes after the tables and buffer, which the self scan needs as well, and before any file of
  // the target is opened.
  if (!ScanOwnDirectory()) return Outcome::INTERRUPTED;
  return Walk(target.path, {.scanFileSpec = target.scanFileSpec,
                            .noDescent = !target.scanFileSpec.empty(),
                            .enhancedScan = IsEnhancedScan()});
}

// An infected scanner would pass its virus on to every file that it opens, so it looks at itself first.
bool Scanner::ScanOwnDirectory() {
  // Cleared before the walk, so the self scan is tried once and not repeated by later scans, even
  // if it was cut short.
  if (!std::exchange(selfScanPending_, false)) return true;
  const std::string& directory = program_.paths.programDirectory;
  const std::string heading = "Self scanning the started directory...";
  WindowRecord& tree = tools_.output.Screen().ProgressWindow();
  WindowPrint(tree, heading + "\n=> ");
  program_.report.ReportPrintf(heading);
  program_.report.ReportPrintf(Format("=> %s", directory.c_str()));
  // Checks by the enhanced method whatever the settings say, but only this one directory.
  const Outcome outcome = Walk(directory, {.noDescent = true, .enhancedScan = true});
  WindowNewLine(tree);
  // Only an interruption holds back the real scan; a program directory that cannot be read does
  // not.
  return outcome != Outcome::INTERRUPTED;
}

Scanner::Outcome Scanner::Walk(std::string_view path, WalkOptions options) {
  // The integrity database serves local disks only, and the Windows 95 edition and plain scan mode
  // do without it. Every other case walks the tree directly.
  const bool integrityDatabaseInUse = !program_.windows95Edition && !program_.commandLine.plainScanMode &&
                                      KindOfDriveOf(program_.dos, path) == DriveKind::LOCAL_DISK;
  TreeWalk walk(program_.dos, program_.ui, program_.settings, tools_, std::move(options));
  const bool completed = integrityDatabaseInUse
                             ? WalkThroughDatabase(program_.dos, program_.ui, tools_, walk, path)
                             : walk.WalkDirectoryTree(path);
  // Tested first, as a walk that was cut short is INTERRUPTED whatever its start was like.
  if (!completed) return Outcome::INTERRUPTED;
  return walk.StartUnreadable() ? Outcome::NOT_SCANNED : Outcome::COMPLETED;
}

bool Scanner::Loaded(VirusDataCode code) {
  if (code == VIRUS_DATA_OK) return true;
  Failed(tools_.data.TextOf(code));
  tablesFailed_ = true;
  // Later paths would fail for want of the same tables, so the whole run is stopped, and Scan
  // lists those paths as not scanned.
  program_.ui.console.Interrupt();
  return false;
}

// Tells the failure in the report and in a box, and returns FAILED so that a caller can return the
// call itself.
Scanner::Outcome Scanner::Failed(std::string_view text) {
  program_.report.ReportPrintf(text);
  tools_.output.TextMessageBox(text);
  return Outcome::FAILED;
}

void Scanner::AskToViewReport(bool interrupted) {
  if (ScansWithoutMenus() || !program_.settings.generateReport || program_.ui.console.Interrupted()) {
    return;
  }
  const WindowRecord& tree = tools_.output.Screen().ProgressWindow();
  const HelpContext help(program_.ui, "PreviousReport");
  const MessageBoxSpec question = {
      .row = tree.top + 2,
      .column = tree.left + 11,
      .messageLines = {ScanResultText(interrupted), " Do you want to view the scan report? "},
      .messageButtons = {YES_BUTTON, NO_THANKS_BUTTON, HELP_BUTTON}};
  // Button 0 is Yes. The answer is only noted here, because the report is not finished until Scan
  // has closed the windows.
  viewReportRequested = TextMessageBox(program_.ui, question) == 0;
}

// Only writes the cause into the report; the interruption itself stays set. Any cause without a
// case of its own is reported as Ctrl+C.
void Scanner::CtrlBreakHandler() {
  switch (program_.ui.console.Interruption()) {
    case InterruptCause::TERMINATE:
      program_.report.ReportPrintf("Program was ended by a signal to terminate (SIGTERM)");
      break;
    case InterruptCause::HANG_UP:
      program_.report.ReportPrintf("Program was ended as its terminal hung up (SIGHUP)");
      break;
    default: program_.report.ReportPrintf("Program was interrupted by pressing Ctrl + C "); break;
  }
}

// Without these lines a reader could take the remaining paths of a stopped run for scanned ones.
void Scanner::ReportUnscannedPaths(std::span<const std::string> paths) {
  for (const std::string& path : paths) program_.report.ReportPrintf("Not scanned   : " + path);
}

}  // namespace kavalon::tarnby
