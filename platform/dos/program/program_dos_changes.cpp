#include "base/dos_path.h"
#include "platform/dos/program/program_dos.h"

namespace kavalon {

void ProgramDos::BeginChange(std::string_view path) { journal_.Begin(Parse(path)); }

bool ProgramDos::EndChange(ChangeEnd end) { return journal_.End(end); }

std::vector<std::string> ProgramDos::TakeRestoredFiles() {
  std::vector<std::string> paths;
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    Drive* found = drives_.Drives().Find(drive);
    if (!found || !found->undo) continue;
    for (const std::string& path : found->undo->TakeRestored())
      paths.push_back(RootOf(drive).substr(0, 2) + path);
  }
  return paths;
}

}  // namespace kavalon
