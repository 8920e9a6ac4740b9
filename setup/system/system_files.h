// The edits that make Windows load the monitor, and the previous DOS run the scheduled scan.
// A file whose edit fails stays as it was; the failure is noted and setup goes on.
#pragma once

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// Asks before each edit.
void ConfigureSystemFiles(SetupContext& context);
// Does not ask.
void RemoveSystemFileEdits(SetupContext& context);
// Puts back what a setup that ended in the middle of an edit moved aside, and removes what it left.
void FinishCutSystemEdits(SetupContext& context);

}  // namespace kavalon::setup
