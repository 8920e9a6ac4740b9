#include "dos_scanner/system/drives.h"

#include "base/disk_types.h"
#include "base/dos_path.h"
#include "dos_scanner/integrity/drive_database.h"

namespace kavalon::tarnby {

DriveKind GetDriveKind(const Dos& dos, int drive) {
  switch (dos.TypeOfDrive(drive)) {
    case DriveType::ABSENT: return DriveKind::ABSENT;
    // DOS reaches a CD-ROM through the network redirector.
    case DriveType::CD_ROM:
    case DriveType::REMOTE: return DriveKind::REMOTE;
    default: return IsDisketteDrive(drive) ? DriveKind::DISKETTE : DriveKind::LOCAL_DISK;
  }
}

bool IsExistingDirectory(Dos& dos, std::string_view path) {
  const std::string formerDirectory = dos.CurrentDirectory(DriveOf(path).value_or(dos.CurrentDrive()));
  if (!dos.ChangeDirectory(path)) return false;
  dos.ChangeDirectory(formerDirectory);
  return true;
}

void ResetIntegrityFiles(Dos& dos, char driveLetter) {
  const std::optional<int> drive = DriveNumber(driveLetter);
  if (!drive || !dos.SetCurrentDrive(*drive)) return;
  DeleteDatabaseFiles(dos, *drive, TARNBY_DATABASE.baseName);
}

}  // namespace kavalon::tarnby
