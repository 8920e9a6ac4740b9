// Tells whether what was read from a host file or folder is still true.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/posix/file_identity.h"

namespace kavalon {

class ChangeStamp {
 public:
  // Vouches for nothing.
  ChangeStamp() = default;
  // Take it before reading the contents.
  explicit ChangeStamp(const struct stat& status);

  // Whether the contents are surely those of this stamp. A host's file times move in steps, so a stamp
  // taken within a step of the last change cannot show the next one, and vouches for nothing.
  bool VouchesFor(const ChangeStamp& later) const { return settled_ && marks_ == later.marks_; }
  bool LooksLike(const ChangeStamp& other) const { return marks_ == other.marks_; }
  // Whether the next change will show.
  bool IsSettled() const { return settled_; }
  // For a writer that has given the file a time which no other change will give it.
  void Settle() { settled_ = true; }

 private:
  struct Marks {
    FileIdentity file;
    int64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;

    bool operator==(const Marks&) const = default;
  };

  Marks marks_;
  bool settled_ = false;
};

}  // namespace kavalon
