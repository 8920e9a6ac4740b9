// Saving the files of an older package as an installation replaces them, so that a restore can put them back.
#pragma once

#include <string>
#include <string_view>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// Saves the installed file into the backup directory, under its name in capitals, before the whole new copy
// of it takes its place. A file that is not there, or that holds the new copy's bytes, needs no saving, so
// that installing one version twice keeps the backup of the version before. A backup never goes over the
// source of the new copy. False, once the user has been told, when the file could not be saved; it is then as
// it was, and so is its earlier backup.
bool SaveOlderFile(SetupContext& context, std::string_view backupDirectory, const std::string& installedPath,
                   const std::string& copyPath, const std::string& sourcePath, ByteSpan buffer);

}  // namespace kavalon::setup
