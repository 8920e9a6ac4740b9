#include "platform/dos/program/program_dos.h"

namespace kavalon {

// Until undo records are kept, a change is only counted: it is kept as it was written, and cannot be undone.
void ProgramDos::BeginChange(std::string_view /*path*/) { ++openChanges_; }

bool ProgramDos::EndChange(ChangeEnd end) {
  if (openChanges_ > 0) --openChanges_;
  return end == ChangeEnd::KEEP;
}

std::vector<std::string> ProgramDos::TakeRestoredFiles() { return {}; }

}  // namespace kavalon
