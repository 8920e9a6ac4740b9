// What the steps of one run of setup share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/dos_path.h"
#include "platform/desktop/shell.h"
#include "platform/machine/machine.h"
#include "setup/flow/setup_windows.h"

namespace kavalon::setup {

struct SetupContext {
  Machine& machine;
  Dos& dos;
  SetupWindows& windows;
  Shell& shell;
  uint32_t packageSize = 0;  // 0 when the build has not filled it in

  // Both from setup's own path, in capitals. The directory ends with its backslash.
  std::string sourceDirectory;
  std::string programName;
  int installDrive = DRIVE_C;
  const int bootDrive = DRIVE_C;

  // One sentence for each thing that went wrong without ending setup. They take the place of the closing
  // message.
  std::vector<std::string> failures;

  // "X:\KAVALON"
  std::string InstallDirectory() const { return RootOf(installDrive) + "KAVALON"; }
  std::string InstalledPath(std::string_view name) const { return JoinPath(InstallDirectory(), name); }
  // Where an installation saves the files that it replaces, and a restore takes them from: the directory
  // given, else "X:\KAVALON\BACKUP".
  std::string BackupDirectory(std::string_view given) const {
    return given.empty() ? InstalledPath("BACKUP") : std::string(given);
  }
};

}  // namespace kavalon::setup
