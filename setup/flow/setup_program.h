// One run of setup, from the confirmation to the closing message, as a chain of window commands.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "setup/flow/command_line.h"
#include "setup/flow/setup_context.h"
#include "setup/system/progman_group.h"

namespace kavalon::setup {

enum SetupCommand {
  COMMAND_START = 1000,
  COMMAND_PROGMAN_DONE = 1002,
  COMMAND_SELECT_DRIVE = 1003,
};

class SetupProgram {
 public:
  // The context's own paths are filled in here.
  SetupProgram(SetupContext context, SetupSettings settings);

  // When the user agrees, the chain begins with COMMAND_START.
  bool Confirm();
  // The command that follows, or none when setup has ended.
  std::optional<SetupCommand> OnCommand(SetupCommand command);
  // Zero when all was done, or the user declined before anything was.
  int ExitCode() const { return exitCode_; }

 private:
  using Next = std::optional<SetupCommand>;

  Next SelectDrive();
  Next RunSelectedAction();
  Next Restore();
  // None for /NOBAK.
  std::optional<std::string> BackupDirectory() const;
  Next RunProgmanCommands();
  Next Finish(bool progmanAnswered);
  Next ReportFailures();
  void StartScannerAfterInstall();
  Next Fail();

  SetupContext context_;
  SetupSettings settings_;
  ProgmanGroup progman_;
  int exitCode_ = EXIT_SUCCESS;
};

}  // namespace kavalon::setup
