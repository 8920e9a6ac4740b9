// The copy of the whole package, from as many disks or directories as it is spread over.
#pragma once

#include <optional>
#include <string>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

enum class PackageCopy { DONE, FAILED, ABORTED };

// Shows the gauge meanwhile. A failure with a file has been shown; the files copied before it stay. The files
// of an older package are saved into the backup directory as they are replaced, unless there is none.
PackageCopy CopyPackageFiles(SetupContext& context, std::optional<std::string> backupDirectory);

}  // namespace kavalon::setup
