// Taking the package off the install drive.
#pragma once

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// Removes the package's files and its lines in the system files. What fails is noted, and the rest goes on.
void DeinstallPackage(SetupContext& context);

}  // namespace kavalon::setup
