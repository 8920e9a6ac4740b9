#include "win_scanner/integrity/drive_database.h"

#include <utility>

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon::mirrow {

DriveDatabase::DriveDatabase(Dos& dos, IntegrityControlFile& controlFile, int drive, DatabaseTeller tell)
    : controlFile_(controlFile),
      drive_(drive),
      tell_(std::move(tell)),
      database_(dos, drive, MIRROW_DATABASE, [this] { return MarkDrive(); }),
      directories_(database_, VanishedDirectories::EMPTIED) {}

bool DriveDatabase::PrepareIntegrityDatabase() {
  if (drive_ < DRIVE_C || database_.TheDos().TypeOfDrive(drive_) != DriveType::FIXED) return false;
  if (!database_.TakeTurn()) {
    Tell("is in use by another program: this scan does without it");
    return false;
  }
  database_.ChangeAttributes(ATTRIBUTE_READ_ONLY, ATTRIBUTE_NORMAL);
  const std::optional<DatabaseHeader> header = database_.OpenFiles();
  if (header && database_.Understands(*header) && database_.Adopt(*header)) return true;
  // A header that can be read always bears the closed mark.
  const bool isOtherVersion = header && header->mark == CLOSED_MARK && !database_.Understands(*header);
  const bool replacesFiles = header || database_.HasFiles();
  if (!database_.CreateFiles()) {
    database_.EndTurn();
    return false;
  }
  if (isOtherVersion) {
    Tell("is of another version: it is made anew");
  } else if (replacesFiles) {
    Tell("was damaged: it is made anew");
  }
  return true;
}

bool DriveDatabase::DescendToDirectory(std::string_view start) {
  for (const std::string_view name : Split(start.substr(RootOf(drive_).size()), '\\')) {
    if (!name.empty() && !directories_.DescendInto(name, 0)) return false;
  }
  return true;
}

// The marker is lowered only over records that are on the disk.
void DriveDatabase::CloseIntegrityDatabase() {
  const bool isCommitted = !driveMarkerSet_ || database_.CommitFiles();
  database_.CloseFiles();
  if (!database_.IsSound()) {
    database_.DeleteFiles();
    Tell("was damaged: it is deleted, and the next scan makes it anew");
  }
  if (driveMarkerSet_ && isCommitted) controlFile_.SetDriveMarker(drive_, DriveMarker::CLOSED);
  database_.EndTurn();
}

void DriveDatabase::Tell(std::string_view what) const {
  const std::string files = RootOf(drive_) + std::string(MIRROW_DATABASE.baseName) + ".*";
  tell_(files, files + " " + std::string(what));
}

bool DriveDatabase::MarkDrive() {
  controlFile_.SetDriveMarker(drive_, DriveMarker::CHANGING);
  driveMarkerSet_ = true;
  return true;
}

}  // namespace kavalon::mirrow
