/*
 * Ties one drive's integrity database to its marker in the control file. Preparing takes the
 * database's turn, then opens the files or creates them; the turn is held until the destructor
 * closes everything, or given back at once when creation fails. A marker raised in between is
 * lowered at the end only if the files were committed.
 */
#include "win_scanner/integrity/drive_database.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "base/dos_path.h"
#include "base/format.h"
#include "base/text.h"

namespace kavalon::mirrow {
namespace {

// What became of a database, after why.
constexpr std::string_view DAMAGED_TEXT = "was damaged";
constexpr std::string_view OTHER_VERSION_TEXT = "is of another version";
constexpr std::string_view MADE_ANEW_TEXT = ": it is made anew";
constexpr std::string_view DELETED_TEXT = ": it is deleted, and the next scan makes it anew";
constexpr std::string_view DONE_WITHOUT_TEXT = ": this scan does without it";

// Why the database's turn could not be had: only a program that holds it is said to use it.
std::string NoTurnText(const Claim& turn) {
  if (turn.IsHeldElsewhere()) return "is in use by another program";
  // A full machine folder is named, as the user can do something about it.
  if (const std::optional<std::filesystem::path> folder = turn.FullMachineFolder()) {
    return Format("could not be locked because the machine folder %s is full", folder->c_str());
  }
  return "could not be locked against other programs";
}

}  // namespace

DriveDatabase::DriveDatabase(Dos& dos, IntegrityControlFile& controlFile, int drive, DatabaseTeller tell)
    : controlFile_(controlFile),
      drive_(drive),
      tell_(std::move(tell)),
      database_(dos, drive, MIRROW_DATABASE, [this] { return MarkDrive(); }),
      directories_(database_, VanishedDirectories::EMPTIED) {}

bool DriveDatabase::PrepareIntegrityDatabase() {
  if (drive_ < DRIVE_C || database_.TheDos().TypeOfDrive(drive_) != DriveType::FIXED) return false;
  if (const Claim& turn = database_.TakeTurn(); !turn) {
    Tell(NoTurnText(turn), DONE_WITHOUT_TEXT);
    return false;
  }
  database_.ChangeAttributes(ATTRIBUTE_READ_ONLY, ATTRIBUTE_NORMAL);
  const std::optional<DatabaseHeader> header = database_.OpenFiles();
  if (header && database_.Understands(*header) && database_.Adopt(*header)) return true;
  // A header that can be read always bears the closed mark.
  const bool isOtherVersion = header && header->mark == CLOSED_MARK && !database_.Understands(*header);
  // Asked before CreateFiles, which changes the answer. On a drive that had no files the creation
  // goes untold.
  const bool replacesFiles = header || database_.HasFiles();
  const bool isCreated = database_.CreateFiles();
  // Files that a failed creation has deleted are told as well.
  if (replacesFiles && (isCreated || !database_.HasFiles())) {
    Tell(isOtherVersion ? OTHER_VERSION_TEXT : DAMAGED_TEXT, isCreated ? MADE_ANEW_TEXT : DELETED_TEXT);
  }
  if (!isCreated) database_.EndTurn();
  return isCreated;
}

bool DriveDatabase::DescendToDirectory(std::string_view start) {
  // The path must begin with this drive's root, which is cut off by length. Empty names, as from a
  // backslash at the end, are skipped.
  for (const std::string_view name : Split(start.substr(RootOf(drive_).size()), '\\')) {
    if (!name.empty() && !directories_.DescendInto(name, 0)) return false;
  }
  return true;
}

// The marker is lowered only over records that are on the disk.
void DriveDatabase::CloseIntegrityDatabase() {
  // Without a raised marker there is nothing to commit.
  const bool isCommitted = !driveMarkerSet_ || database_.CommitFiles();
  database_.CloseFiles();
  if (!database_.IsSound()) {
    // Deleted while the turn is still held, so before EndTurn.
    database_.DeleteFiles();
    Tell(DAMAGED_TEXT, DELETED_TEXT);
  }
  if (driveMarkerSet_ && isCommitted) controlFile_.SetDriveMarker(drive_, DriveMarker::CLOSED);
  database_.EndTurn();
}

void DriveDatabase::Tell(std::string_view why, std::string_view outcome) const {
  const std::string files = RootOf(drive_) + std::string(MIRROW_DATABASE.baseName) + ".*";
  // Gives, for example, "D:\MIRROW.* was damaged: it is made anew".
  tell_(files, files + " " + std::string(why) + std::string(outcome));
}

bool DriveDatabase::MarkDrive() {
  controlFile_.SetDriveMarker(drive_, DriveMarker::CHANGING);
  driveMarkerSet_ = true;
  return true;
}

}  // namespace kavalon::mirrow
