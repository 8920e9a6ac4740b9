// The times, modes and extended attributes that this process set on regular files since their last fsync,
// so that a power cut can set them back as a disk that had not yet written those inodes would. A data
// flush (fdatasync) does not hold them; only fsync of a descriptor of the file does. A file not flushed
// since its metadata was first set goes back to what it had then. Safe on any thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/descriptor.h"

namespace kavalon {

class UnflushedMetadata {
 public:
  // Before a call sets the times or the mode of a file (with no attribute), or one of its extended
  // attributes: of the descriptor itself where there is no path, else of the path in the folder.
  void BeforeChange(int folder, const char* path, bool follows, const char* attribute = nullptr);
  // After an fsync of the file.
  void Flushed(const struct stat& status);
  // Every file set back to its metadata as last flushed.
  void CutPower();

 private:
  struct Kept {
    Descriptor file;  // O_PATH, to set it back through
    timespec access{};
    timespec modification{};
    mode_t mode = 0;
    std::map<std::string, std::optional<std::string>> attributes;  // none where it had none
  };

  std::mutex mutex_;
  std::map<std::pair<dev_t, ino_t>, Kept> files_;
};

}  // namespace kavalon
