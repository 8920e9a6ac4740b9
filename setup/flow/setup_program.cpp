/*
 * Drives one run of setup as a chain: OnCommand does a step and returns the command that comes
 * next, and END stops the chain. The start leads to the memory check and the choice of a drive,
 * then to deinstalling, restoring or installing. Restoring ends the chain itself, while the other
 * two go on to the Program Manager commands and Finish. The steps share context_, whose failures
 * replace the closing messages, and exitCode_, which stays at success until Fail changes it.
 */
#include "setup/flow/setup_program.h"

#include <utility>

#include "base/format.h"
#include "base/text.h"
#include "setup/flow/message_boxes.h"
#include "setup/memory/memory_check.h"
#include "setup/package/deinstall.h"
#include "setup/package/install.h"
#include "setup/package/install_list.h"
#include "setup/package/restore.h"
#include "setup/system/system_files.h"

namespace kavalon::setup {
namespace {

constexpr std::optional<SetupCommand> END = std::nullopt;

std::vector<int> FixedDrives(const Dos& dos) {
  std::vector<int> drives;
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    if (dos.TypeOfDrive(drive) == DriveType::FIXED) drives.push_back(drive);
  }
  return drives;
}

}  // namespace

// Members are initialised in the order of their declaration, and progman_ is built from context_,
// so context_ must stay above it in the class.
SetupProgram::SetupProgram(SetupContext context, SetupSettings settings)
    : context_(std::move(context)), settings_(std::move(settings)), progman_(context_) {
  const std::string modulePath = ToUpper(context_.machine.ProgramPath(NameStyle::LONG));
  context_.sourceDirectory = DirectoryOf(modulePath);
  context_.programName = FileNameOf(modulePath);
}

bool SetupProgram::Confirm() {
  return context_.windows.Ask(settings_.deinstallMode ? " De-Install Kavalon from this system?"
                                                      : " Install Kavalon on to this system?",
                              "Confirmation!", MessageIcon::QUESTION, MessageButtons::OK_CANCEL);
}

std::optional<SetupCommand> SetupProgram::OnCommand(SetupCommand command) {
  switch (command) {
    case COMMAND_START: progman_.InitiateProgmanConversation(); return COMMAND_SELECT_DRIVE;
    case COMMAND_SELECT_DRIVE:
      // With /NOMEM the && skips the scan. When the scan returns false, setup ends before a drive
      // is chosen, and CheckMemory has already told the user why.
      return settings_.memoryCheckEnabled && !CheckMemory(context_) ? Fail() : SelectDrive();
    case COMMAND_PROGMAN_DONE: return Finish(/*progmanAnswered=*/true);
  }
  return END;
}

SetupProgram::Next SetupProgram::SelectDrive() {
  const std::vector<int> drives = FixedDrives(context_.dos);
  if (drives.empty()) {
    ShowError(context_.windows, "You need hard disk to install");
    return Fail();
  }
  const std::optional<int> drive = context_.windows.SelectDrive(drives);
  // Cancelling is not a failure: the exit code stays at success.
  if (!drive) return END;
  context_.installDrive = *drive;
  return RunSelectedAction();
}

SetupProgram::Next SetupProgram::RunSelectedAction() {
  FinishCutSystemEdits(context_);
  if (settings_.deinstallMode) {
    DeinstallPackage(context_);
    progman_.PlanRemoval();
    return RunProgmanCommands();
  }
  if (settings_.restoreMode) return Restore();
  // With /ENVONLY the copying is skipped, but the system files and the Program Manager group are
  // still set up. A failed InstallPackage returns before either of them.
  if (!settings_.environmentOnly && !InstallPackage(context_, BackupDirectory())) return Fail();
  ConfigureSystemFiles(context_);
  progman_.PlanCreation();
  return RunProgmanCommands();
}

std::optional<std::string> SetupProgram::BackupDirectory() const {
  // No value means that nothing is to be saved. That differs from an empty backupDirectory, which
  // selects the default directory.
  if (!settings_.backupEnabled) return std::nullopt;
  return context_.BackupDirectory(settings_.backupDirectory);
}

SetupProgram::Next SetupProgram::Restore() {
  context_.windows.ShowStatusLine("Restoring previous version, wait for a moment...", StatusPlace::HIGH);
  const RestoreOutcome outcome = RestorePreviousVersion(context_, settings_.restoreDirectory);
  // Success needs both no error and at least one restored file. Three files restored with one
  // missing is reported as restored, yet exits with failure; no files and no error ends at the
  // last message below.
  if (outcome.error.empty() && outcome.restoredFiles > 0) {
    if (outcome.missingFiles.empty()) {
      AbortSetup(context_.windows, "Old version successfully restored!");
      return END;
    }
    std::string text = "Old version restored, but these files are missing:";
    for (const std::string& name : outcome.missingFiles) text += "\n" + name;
    AbortSetup(context_.windows, text);
    return Fail();
  }
  AbortSetup(context_.windows, outcome.error.empty() ? "No files found to restore!" : outcome.error);
  return Fail();
}

SetupProgram::Next SetupProgram::RunProgmanCommands() {
  // If not even the first command is sent, Finish runs at once and leaves out the Program Manager
  // message. Otherwise the rest follow until a call returns false, and Finish runs through
  // COMMAND_PROGMAN_DONE.
  if (!progman_.SendNextProgmanCommand()) return Finish(/*progmanAnswered=*/false);
  while (progman_.SendNextProgmanCommand()) continue;
  context_.shell.DdeTerminate();
  return COMMAND_PROGMAN_DONE;
}

SetupProgram::Next SetupProgram::Finish(bool progmanAnswered) {
  if (!context_.failures.empty()) return ReportFailures();
  if (progmanAnswered) {
    ShowInformation(context_.windows, settings_.deinstallMode ? "De-installation successful."
                                                              : "Kavalon Folder created successfully.");
  }
  if (settings_.deinstallMode || settings_.environmentOnly) return END;
  ShowInformation(context_.windows, "Installation completed successfully.");
  if (AskSelect(context_.windows, "Scan your hard disk now ?")) StartScannerAfterInstall();
  return END;
}

SetupProgram::Next SetupProgram::ReportFailures() {
  std::string text =
      settings_.deinstallMode ? "De-installation is not complete.\n" : "Installation is not complete.\n";
  for (const std::string& failure : context_.failures) text += "\n" + failure;
  ShowError(context_.windows, text);
  return Fail();
}

void SetupProgram::StartScannerAfterInstall() {
  const std::string scanner = context_.InstalledPath(WINDOWS_SCANNER_NAME);
  if (context_.shell.WinExec(Format("%s /BEGINDIR=C:\\", scanner.c_str()))) return;
  context_.windows.ShowBox(Format("%s\n%s", scanner.c_str(), "Could not execute MIRROW.EXE."), "Error",
                           MessageIcon::WARNING);
  // Called for the exit code alone: the END that it returns is dropped, and Finish returns its
  // own.
  Fail();
}

SetupProgram::Next SetupProgram::Fail() {
  exitCode_ = EXIT_FAILURE;
  return END;
}

}  // namespace kavalon::setup
