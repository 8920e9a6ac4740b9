/*
 * Brackets a repair: the first function notes and clears what the host wants kept, and the second
 * puts it back from the same FileSaveBlock.
 */
#include "engine/cures/cure_open.h"

#include <utility>

namespace kavalon {

FileSaveBlock OpenFileKeepingAttributes(FileOperations& files, KeptOverCure kept, std::string_view path) {
  FileSaveBlock block;
  if (kept != KeptOverCure::NOTHING) block.attributes = files.HostFileAttributes(path);
  // A read-only file could not be opened for writing otherwise. Attributes that could not be read
  // are neither cleared nor put back.
  if (block.attributes) files.HostSetFileAttributes(path, ATTRIBUTE_NORMAL);

  block.handle = files.HostOpenFile(path, FileAccess::READ_WRITE);
  if (block.handle == NO_FILE) {
    if (block.attributes) files.HostSetFileAttributes(path, *block.attributes);
  } else if (kept == KeptOverCure::ATTRIBUTES_AND_TIME) {
    block.time = files.HostGetFileTime(block.handle);
  }
  return block;
}

bool RestoreAndCloseFile(FileOperations& files, std::string_view path, FileSaveBlock& block) {
  if (block.handle == NO_FILE) return true;
  if (block.time) files.HostSetFileTime(block.handle, *block.time);
  // The handle is given up first, so a second call closes nothing. The result is held, so a failed
  // close still lets the attributes go back.
  const bool closed = files.HostCloseFile(std::exchange(block.handle, NO_FILE));
  // After the close, which sets the archive bit of a file that was written.
  return (!block.attributes || files.HostSetFileAttributes(path, *block.attributes)) && closed;
}

}  // namespace kavalon
