// Whether what is there now can have been left by the change that an undo record holds: the host files are
// those that the change began on, and each place that the record covers holds either what the record kept
// of it or what the change wrote there. A record that fails is never put back, for another program (or the
// user, from a copy) has changed the file since, and putting it back would mix the two. Once a record says
// that its putting back began, what its files hold may be anything between, and it is not held against it;
// but they are still the host files that the change began on, save one that it deleted, which is then the one
// that the putting back made again and named in the record, or an empty one that it made before that.
#pragma once

#include <span>

#include "platform/bios/disk_image.h"
#include "platform/dos/undo/undo_entry.h"
#include "platform/dos/volume.h"

namespace kavalon {

// The image's sectors that the record would put back.
Result<bool> SectorsAsLeft(DiskImage& image, std::span<const UndoEntry> entries);
// The files that the record names, through the drive's file system. The host files of the files that it
// names are checked only on a folder, where each file is one.
Result<bool> FilesAsLeft(Volume& volume, std::span<const UndoEntry> entries, bool isFolder);

}  // namespace kavalon
