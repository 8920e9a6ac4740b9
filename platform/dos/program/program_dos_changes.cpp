#include "base/dos_path.h"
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
      change.path.insert(0, RootOf(drive).substr(0, 2));
      changes.push_back(std::move(change));
    }
  }
  return changes;
}

}  // namespace kavalon
