#include "win_scanner/integrity/drive_database.h"

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon::mirrow {

DriveDatabase::DriveDatabase(Dos& dos, IntegrityControlFile& controlFile, int drive)
    : controlFile_(controlFile),
      drive_(drive),
      database_(dos, drive, MIRROW_DATABASE, [this] { return MarkDrive(); }),
      directories_(database_, VanishedDirectories::EMPTIED) {}

bool DriveDatabase::PrepareIntegrityDatabase() {
  if (drive_ < DRIVE_C || database_.TheDos().TypeOfDrive(drive_) != DriveType::FIXED) return false;
  database_.ChangeAttributes(ATTRIBUTE_READ_ONLY, ATTRIBUTE_NORMAL);
  const std::optional<DatabaseHeader> header = database_.OpenFiles();
  return (header && database_.Understands(*header) && database_.Adopt(*header)) || database_.CreateFiles();
}

bool DriveDatabase::DescendToDirectory(std::string_view start) {
  for (const std::string_view name : Split(start.substr(RootOf(drive_).size()), '\\')) {
    if (!name.empty() && !directories_.DescendInto(name, 0)) return false;
  }
  return true;
}

void DriveDatabase::CloseIntegrityDatabase() {
  database_.CloseFiles();
  if (!database_.IsSound()) database_.DeleteFiles();
  if (driveMarkerSet_) controlFile_.SetDriveMarker(drive_, DriveMarker::CLOSED);
}

bool DriveDatabase::MarkDrive() {
  controlFile_.SetDriveMarker(drive_, DriveMarker::CHANGING);
  driveMarkerSet_ = true;
  return true;
}

}  // namespace kavalon::mirrow
