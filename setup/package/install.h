// Putting the package's files on the install drive.
#pragma once

#include <optional>
#include <string>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// False when setup must end; the user has been told why. The files that it replaces are saved into the backup
// directory, unless there is none.
bool InstallPackage(SetupContext& context, std::optional<std::string> backupDirectory);

}  // namespace kavalon::setup
