// Following a path down a volume's directories.
#pragma once

#include <optional>
#include <string>

#include "platform/dos/names/absolute_path.h"
#include "platform/dos/volume.h"

namespace kavalon {

// Where a path leads: into a directory that exists, to a name that may not.
struct Place {
  DirectoryPointer directory;
  AbsolutePath directoryPath;  // spelt as the volume spells it
  std::string name;            // as given; empty for the root, which has no entry
  std::optional<Entry> entry;

  // Spelt as the volume spells it.
  AbsolutePath Path(NameStyle style) const;
};

Result<Place> Locate(Volume& volume, const AbsolutePath& path, NameStyle style);
// The same, but the place has an entry.
Result<Place> LocateEntry(Volume& volume, const AbsolutePath& path, NameStyle style);
// The place inside the directory that the whole path names.
Result<Place> LocateInside(Volume& volume, const AbsolutePath& path, NameStyle style);

}  // namespace kavalon
