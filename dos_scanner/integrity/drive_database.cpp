/*
 * Opens or remakes one drive's integrity database, keeps its directory records in step with a
 * walk, and closes it when the object is destroyed. OpenIntegrityDatabase has to succeed first;
 * DescendToDirectory then leads the records from the root to the walk's start, and EnterDirectory
 * and SyncDirectory follow the walk from there. The mark in the header carries the state between
 * runs: CLOSED_MARK is written back only at a close with no damage found, and IsUsable turns down
 * a database without it.
 */
#include "dos_scanner/integrity/drive_database.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/dos_path.h"
#include "base/format.h"
#include "base/text.h"

namespace kavalon::tarnby {
namespace {

constexpr FileAttributes CLOSED_ATTRIBUTES = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;
constexpr FileAttributes ALL_ATTRIBUTES = CLOSED_ATTRIBUTES | ATTRIBUTE_ARCHIVE;

constexpr std::string_view RECREATED_TEXT = "Checksum file is recreated...";

std::string_view DamageText(Damage damage) {
  switch (damage) {
    case Damage::DIRECTORY_CHAIN: return "Directory search terminated ...";
    case Damage::FILE_CHAIN: return "File search terminated ...";
    case Damage::FREE_LIST: return "File garbage collection terminated ...";
    default: return "Unable to write the checksum file.";
  }
}

// Why the scan goes without the database: only a program that holds its turn is said to use it.
std::string NoTurnText(const Claim& turn) {
  if (turn.IsHeldElsewhere()) return "Checksum file is in use by another program...";
  if (const std::optional<std::filesystem::path> folder = turn.FullMachineFolder()) {
    return Format("Checksum file could not be locked because the machine folder %s is full...",
                  folder->c_str());
  }
  return "Checksum file could not be locked against other programs...";
}

}  // namespace

// The callback goes through MarkIntegrityDatabase so that databaseMarkedDirty_ is set along with
// the header, which tells the close to restore CLOSED_MARK. It captures `this`, so the object must
// stay where it was built.
DriveDatabase::DriveDatabase(Dos& dos, OutputOperations& output, int drive)
    : output_(output),
      database_(dos, drive, TARNBY_DATABASE, [this] { return MarkIntegrityDatabase(UPDATING_MARK); }),
      directories_(database_, VanishedDirectories::FREED) {}

bool DriveDatabase::OpenIntegrityDatabase() {
  if (const Claim& turn = database_.TakeTurn(); !turn) {
    Tell(NoTurnText(turn));
    return false;
  }
  // The last close left the files read-only, and DOS refuses to open such a file for writing.
  database_.ChangeAttributes(ALL_ATTRIBUTES, ATTRIBUTE_NORMAL);
  const std::optional<DatabaseHeader> header = database_.OpenFiles();
  isOpen_ = header && IsUsable(*header);
  if (!isOpen_) {
    // What is left of a database whose other files are missing goes too, and is said to go even when no
    // new one can be made in its place.
    const bool replacesFiles = !header && database_.HasFiles();
    const bool isCreated = database_.CreateFiles();
    isOpen_ = isCreated && MarkIntegrityDatabase(UPDATING_MARK);
    if (replacesFiles && (isCreated || !database_.HasFiles())) Tell(RECREATED_TEXT);
  }
  // CloseIntegrityDatabase does nothing while isOpen_ is false, so a failed opening has to give up
  // the turn here.
  if (!isOpen_) database_.EndTurn();
  return isOpen_;
}

// Tells the reason itself whenever it returns false. With INTEGRITY_VERSION at 5, a closed header
// of version 4 that is not understood counts as an upgrade, one of version 6 as a restoration.
bool DriveDatabase::IsUsable(const DatabaseHeader& header) {
  if (header.mark == CLOSED_MARK && !database_.Understands(header)) {
    Tell(header.version < INTEGRITY_VERSION ? "Checksum file is upgraded..."
                                            : "Checksum file is restored...");
    return false;
  }
  if (header.mark == CLOSED_MARK && database_.Adopt(header)) return true;
  Tell(RECREATED_TEXT);
  return false;
}

// For C:\DOS\UTIL this syncs the root, descends into DOS, syncs that and descends into UTIL, which
// leaves startDepth_ at 2. A name that is missing ends the loop with `reached` too short, and the
// comparison at the end then fails.
bool DriveDatabase::DescendToDirectory(std::string_view path) {
  std::string reached(path.substr(0, RootOf(DRIVE_C).size()));
  for (const std::string_view name : Split(path.substr(reached.size()), '\\')) {
    if (name.empty()) break;
    const std::optional<DirectoryListing> listing =
        ListDirectory(database_.TheDos(), JoinPath(reached, "*.*"));
    if (!listing) return false;
    const std::vector<std::string>& names = listing->subdirectories;
    directories_.SyncSubdirectories(names, startDepth_);
    const bool isListed = std::find(names.begin(), names.end(), name) != names.end();
    if (!isListed || !directories_.DescendInto(name, startDepth_++)) break;
    reached = JoinPath(reached, name);
  }
  TellDamage();
  return JoinPath(reached, "") == JoinPath(path, "");
}

FileRecords DriveDatabase::EnterDirectory(const WalkedDirectory& directory) {
  directories_.Enter(directory);
  return {database_, directories_.Current()};
}

// The walk counts depth from its own start: with startDepth_ at 2, its depth 1 is depth 3 in the
// records.
void DriveDatabase::SyncDirectory(const std::vector<std::string>& subdirectories, int depth) {
  directories_.SyncSubdirectories(subdirectories, startDepth_ + depth);
}

void DriveDatabase::TellDamage() {
  if (database_.IsSound() || integrityAbort_) return;
  integrityAbort_ = true;
  Tell(DamageText(database_.FoundDamage()));
}

void DriveDatabase::Tell(std::string_view text) {
  output_.WindowPrintLine(" " + std::string(text));
  output_.ReportPrintf(text);
}

// The mark needs the files open, and the turn is given up last so that no other program holding to
// turns meets them half closed. A damaged database gets UPDATING_MARK, so the next run makes it
// anew.
void DriveDatabase::CloseIntegrityDatabase() {
  if (!isOpen_) return;
  if (!database_.IsSound()) {
    MarkIntegrityDatabase(UPDATING_MARK);
  } else if (databaseMarkedDirty_) {
    MarkIntegrityDatabase(CLOSED_MARK);
  }
  database_.CloseFiles();
  database_.ChangeAttributes(ALL_ATTRIBUTES, CLOSED_ATTRIBUTES);
  database_.EndTurn();
  isOpen_ = false;
}

bool DriveDatabase::MarkIntegrityDatabase(std::string_view mark) {
  databaseMarkedDirty_ = mark == UPDATING_MARK;
  return database_.WriteMark(mark);
}

}  // namespace kavalon::tarnby
