// Putting a file back through its drive's file system, by the logical entries of an undo record.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/dos/names/absolute_path.h"
#include "platform/dos/undo/undo_entry.h"
#include "platform/dos/volume.h"

namespace kavalon {

// A path of an entry, on its drive.
AbsolutePath PathOf(std::string_view text);
// Whether the error says that the file or its directory is not there.
bool IsGone(DosError error);

// What a change of this process knows of a file that it changed, by the path that its entries give it: the
// host file that the path led to, and the change's own descriptor of it where it holds one, which leads to
// that file whatever another program has named it since. Nothing is known of the files of an ended program,
// which are found by their names once they were found to be its own, nor of those of an image, whose names
// only the changes that hold its write turn move.
struct ChangedFile {
  std::optional<HostFileIdentity> identity;
  VolumeFile* held = nullptr;
};
using ChangedFiles = std::map<std::string, ChangedFile>;

// Told, before anything is written to it, of each file that a putting back makes again where its change
// deleted one: with a BEGIN entry that names it and its host file, for the record, so that a putting back
// that is cut short finishes in that file and in no other that takes the name.
using NoteMade = std::function<DosError(const UndoEntry& begin)>;

// Whether an entry of the change renames or deletes a file at the path, or renames one to it: the name may
// then lead to no file by the change's own doing.
bool MovesName(std::span<const UndoEntry> entries, const std::string& path);

// The latest entry first, and then what was written is put on the disk. An entry for a file that is no longer
// there is passed over, unless something is known of the file. Applied again from wherever an earlier try
// stopped, they still give the file as it was before the first of them. Where a name leads to a file that is
// not the one the change changed, that file is never written, cut or moved in its place: the putting back
// fails.
DosError PutBackFiles(Volume& volume, std::span<const UndoEntry> entries, ChangedFiles changed = {},
                      const NoteMade& noteMade = {});
// Whether the file that the entry names is there.
bool IsThere(Volume& volume, const UndoEntry& entry);
// Puts on the disk what was written to the files that the entries name, with their times and attributes,
// and the names of the directories where one was renamed or deleted. A file that is no longer there is
// passed over where the change moved its name or nothing is known of it.
DosError FlushFiles(Volume& volume, std::span<const UndoEntry> entries, const ChangedFiles& changed = {});

}  // namespace kavalon
