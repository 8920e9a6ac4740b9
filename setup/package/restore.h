// Putting back an older version that the user has saved.
#pragma once

#include <string_view>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

struct RestoreOutcome {
  int restoredFiles = 0;
  std::string_view error;  // why it stopped short; else empty
};

// Moves the package's files, setup apart, from the directory (if empty, \KAVALON\BACKUP) into the install
// directory. A backup is deleted only once its copy is in place.
RestoreOutcome RestorePreviousVersion(SetupContext& context, std::string_view restoreDirectory);

}  // namespace kavalon::setup
