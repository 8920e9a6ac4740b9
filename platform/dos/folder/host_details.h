// DOS attributes and times of host files. The host keeps more than DOS can say, so what a program has seen
// or cleared is remembered here, and putting it back gives the host's own value again.
#pragma once

#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/dos/volume.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

DosTimestamp DosTimeOf(const timespec& moment);

// The entry has been looked at with this status. None of these opens it.
FileAttributes ReadHostAttributes(const Descriptor& folder, const std::string& name,
                                  const struct stat& status);
// Owner and group change only as far as the host lets this user give a file away.
DosError WriteHostPermissions(const Descriptor& folder, const std::string& name, const struct stat& status,
                              const HostPermissions& permissions);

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
    FileIdentity file;
    Value value;

    bool IsAbout(const struct stat& status) const { return file == FileIdentity::Of(status); }
  };
  using ExtendedAttribute = std::optional<std::string>;

  ExtendedAttribute ExtendedAttributeFor(const struct stat& status, FileAttributes attributes) const;

  // The latest first.
  std::deque<Note<ExtendedAttribute>> attributes_;
  std::deque<Note<timespec>> times_;
};

}  // namespace kavalon
