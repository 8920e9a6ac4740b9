// Putting a new file in the place of an old one, which becomes its backup.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon::setup {

// Each file takes the name of the next: {new file, current file, backup, older backup}. The moves end at the
// first name that is free; when none is, the last file goes. On failure all have their former names again.
bool RotateFiles(Dos& dos, std::vector<std::string> paths);

}  // namespace kavalon::setup
