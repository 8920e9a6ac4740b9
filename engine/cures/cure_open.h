// Opens a file for a repair, and puts back what the repair must not change.
#pragma once

#include <optional>
#include <string_view>

#include "engine/host.h"

namespace kavalon {

struct FileSaveBlock {
  FileHandle handle = NO_FILE;
  std::optional<FileAttributes> attributes;
  std::optional<DosTimestamp> time;
};

// For reading and writing, with the attributes cleared when they are kept. After a failure the handle is
// NO_FILE and the attributes are as they were.
FileSaveBlock OpenFileKeepingAttributes(FileOperations& files, KeptOverCure kept, std::string_view path);
// Does nothing once the file is closed. False when the close failed, so that written bytes may be lost, or
// the attributes could not be put back.
bool RestoreAndCloseFile(FileOperations& files, std::string_view path, FileSaveBlock& block);

}  // namespace kavalon
