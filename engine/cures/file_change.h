// The passes of a scan over one file, held as one change to it. A host's loop of passes opens it before the
// first pass and lets it go after the last, which keeps what the cures wrote. When the passes end at the
// repeat limit, every cure has only damaged the file further, so the host puts it back as before the first.
// It costs nothing until a cure writes.
#pragma once

#include <string>
#include <string_view>

#include "engine/host.h"

namespace kavalon {

class PassesOverFile {
 public:
  PassesOverFile(FileOperations& files, std::string_view path) : files_(files) {
    files_.HostBeginChange(path);
  }
  // Keeps, when neither was called.
  ~PassesOverFile() {
    if (!ended_) files_.HostEndChange(true);
  }
  PassesOverFile(const PassesOverFile&) = delete;
  PassesOverFile& operator=(const PassesOverFile&) = delete;

  // False when what the passes wrote could not be made to hold, and so is gone: the cures are not made.
  bool Keep();
  // True when the file is again as before the first pass. The line that says what became of it.
  std::string_view PutBack();

 private:
  FileOperations& files_;
  bool ended_ = false;
};

// What a program says of a file that it found in the middle of a change that a program could not finish,
// and has put back.
std::string RestoredFileLine(std::string_view path);

}  // namespace kavalon
