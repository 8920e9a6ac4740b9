// Putting a file back through its drive's file system, by the logical entries of an undo record.
#pragma once

#include <span>

#include "platform/dos/names/absolute_path.h"
#include "platform/dos/undo/undo_entry.h"
#include "platform/dos/volume.h"

namespace kavalon {

// A path of an entry, on its drive.
AbsolutePath PathOf(std::string_view text);
// Whether the error says that the file or its directory is not there.
bool IsGone(DosError error);

// The latest entry first, and then what was written is put on the disk. An entry for a file that is no longer
// there is passed over. Applied again from wherever an earlier try stopped, they still give the file as it
// was before the first of them.
DosError PutBackFiles(Volume& volume, std::span<const UndoEntry> entries);
// Whether the file that the entry names is there.
bool IsThere(Volume& volume, const UndoEntry& entry);
// Puts on the disk what was written to those files that the entries name and that are there, with their
// times and attributes, and the names of the directories where one was renamed or deleted.
DosError FlushFiles(Volume& volume, std::span<const UndoEntry> entries);

}  // namespace kavalon
