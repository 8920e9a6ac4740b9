// Putting a new file in the place of an old one, which becomes its backup.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon::setup {

// Each file takes the name of the next: {new file, current file, backup, older backup}. The moves end at the
// first name that is free; when none is, the last file goes. On failure all are as they were.
//
// The current file is never without its name: the backup becomes a copy of it, and the new file then takes
// its place in one step where the drive can. A setup ended in the middle leaves at most the backups moved
// along and the last one set aside, which FinishCutRotation puts back.
bool RotateFiles(Dos& dos, const std::vector<std::string>& paths);

// Puts back the last backup where a rotation of these files that ended in the middle set it aside, and
// removes the copies that it left. False when that could not be done.
bool FinishCutRotation(Dos& dos, const std::vector<std::string>& paths);

}  // namespace kavalon::setup
