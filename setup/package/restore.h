// Putting back an older version that the user has saved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

struct RestoreOutcome {
  int restoredFiles = 0;
  std::string_view error;                 // why it stopped short; else empty
  std::vector<std::string> missingFiles;  // of the package, not there afterwards
};

// Moves the package's files, setup apart, from the directory (if empty, \KAVALON\BACKUP) into the install
// directory, once what a setup that ended in the middle left there is finished. A backup is deleted only once
// its copy is in place and on the disk.
RestoreOutcome RestorePreviousVersion(SetupContext& context, std::string_view restoreDirectory);

}  // namespace kavalon::setup
