// The copy of the whole package, from as many disks or directories as it is spread over.
#pragma once

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

enum class PackageCopy { DONE, FAILED, ABORTED };

// Shows the gauge meanwhile. A failure with a file has been shown; the files copied before it stay.
PackageCopy CopyPackageFiles(SetupContext& context);

}  // namespace kavalon::setup
