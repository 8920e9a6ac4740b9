// Putting the package's files on the install drive.
#pragma once

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// False when setup must end; the user has been told why.
bool InstallPackage(SetupContext& context);

}  // namespace kavalon::setup
