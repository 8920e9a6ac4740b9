/*
 * Passes the start and end of a change to the journal, gathers the unfinished changes that the
 * drives' undo hands over, and holds a file through its drive.
 */
#include "base/dos_path.h"
#include "base/text.h"
#include "platform/dos/program/program_dos.h"

namespace kavalon {

void ProgramDos::BeginChange(std::string_view path) { journal_.Begin(Parse(path)); }

bool ProgramDos::EndChange(ChangeEnd end) { return journal_.End(end); }

std::vector<UnfinishedChange> ProgramDos::TakeUnfinishedChanges() {
  std::vector<UnfinishedChange> changes;
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    Drive* found = drives_.Drives().Find(drive);
    if (!found || !found->undo) continue;
    for (UnfinishedChange& change : found->undo->TakeUnfinished()) {
      // The first two characters of the root are the letter and colon under which this program
      // knows the drive.
      change.path.insert(0, RootOf(drive).substr(0, 2));
      changes.push_back(std::move(change));
    }
  }
  return changes;
}

Claim ProgramDos::HoldFile(std::string_view path) {
  const Result<AbsolutePath> parsed = Parse(path);
  Drive* drive = parsed ? drives_.Drives().Find(parsed->drive) : nullptr;
  if (!drive || !drive->hold) return {};
  // Without its letter, which is this program's own.
  return drive->hold(ToUpper(parsed->Text().substr(2)));
}

}  // namespace kavalon
