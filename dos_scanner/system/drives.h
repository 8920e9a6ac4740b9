// What the scanner asks about drives and directories.
#pragma once

#include <string_view>

#include "platform/dos/dos.h"

namespace kavalon::tarnby {

enum class DriveKind { LOCAL_DISK = 1, DISKETTE = 2, REMOTE = 3, ABSENT = 4 };

DriveKind GetDriveKind(const Dos& dos, int drive);

// Whether the directory can be entered. The current drive and directories stay.
bool IsExistingDirectory(Dos& dos, std::string_view path);

// Deletes a drive's integrity database, so that the next scan builds it afresh, and leaves that drive
// current. Does nothing for a drive that is not there, nor to a database that another program uses.
void ResetIntegrityFiles(Dos& dos, char driveLetter);

}  // namespace kavalon::tarnby
