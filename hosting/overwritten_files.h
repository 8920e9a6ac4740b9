// Putting a file that is beyond cure out of action without losing it.
#pragma once

#include <string>
#include <string_view>

#include "engine/host.h"

namespace kavalon {

// The path with its last extension replaced: .EXE by .VXE, any other or none by .VOM. It is never the path
// itself, so a .VOM file gets .VXE.
std::string OverwrittenFileName(std::string_view path);

// Gives the closed file that extension behind its full name, even if the path holds only an alias. Where that
// is taken it gets the name above, in place of any file that has it. On failure both are as they were.
bool RenameOverwrittenFile(FileOperations& files, std::string_view path);

}  // namespace kavalon
