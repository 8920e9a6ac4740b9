// The look at memory that comes before all else, so that no resident virus infects the files being copied.
#pragma once

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// False when setup must end: the data file is unusable, or One-Half has been handed over to the scanner.
bool CheckMemory(SetupContext& context);

}  // namespace kavalon::setup
