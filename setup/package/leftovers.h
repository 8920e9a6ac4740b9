// What a setup that ended in the middle, by a kill or a power cut, left behind.
#pragma once

#include <optional>
#include <string>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// Makes each file of the package in the install directory, and in the backup directory when there is one,
// the old one or the new one, and removes the copies left there. What cannot be removed is noted for the
// closing message.
void FinishCutSetup(SetupContext& context, const std::optional<std::string>& backupDirectory);

}  // namespace kavalon::setup
