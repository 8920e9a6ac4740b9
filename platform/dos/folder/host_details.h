// DOS attributes and times of host files. The host keeps more than DOS can say, so what a program has seen
// or cleared is remembered here, and putting it back gives the host's own value again.
#pragma once

#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/dos/result.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

DosTimestamp DosTimeOf(const timespec& moment);

// The entry has been looked at with this status. None of these opens it.
FileAttributes ReadHostAttributes(const Descriptor& folder, const std::string& name,
                                  const struct stat& status);

class HostDetails {
 public:
  // A host without extended attributes keeps only read-only, which is no failure.
  DosError WriteAttributes(const Descriptor& folder, const std::string& name, const struct stat& status,
                           FileAttributes attributes);

  void NoteTime(const struct stat& status);
  // The moment that was noted for this file and has that DOS time, else the start of the DOS time.
  timespec MomentFor(const struct stat& status, DosTimestamp time) const;

 private:
  template <typename Value>
  struct Note {
    dev_t device;
    ino_t inode;
    Value value;

    bool IsAbout(const struct stat& status) const {
      return device == status.st_dev && inode == status.st_ino;
    }
  };
  using ExtendedAttribute = std::optional<std::string>;

  ExtendedAttribute ExtendedAttributeFor(const struct stat& status, FileAttributes attributes) const;

  // The latest first.
  std::deque<Note<ExtendedAttribute>> attributes_;
  std::deque<Note<timespec>> times_;
};

}  // namespace kavalon
