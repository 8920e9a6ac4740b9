// Writes and cuts of one file that a change holds back until the undo record's entries for all of them can
// go to the disk in one flush, which must come before the first of them reaches the file.
//
// Only what leaves the file's length as it is, and no part of the file that an earlier one changes, joins
// those held, so that the entries kept of the file as it is now are those that each would have kept in its
// turn; a change of the length is the last that joins. Held back for one operation at a time of the Dos,
// while nobody but the change itself could look at the file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "platform/dos/volume.h"

namespace kavalon {

class HeldWrites {
 public:
  bool IsEmpty() const { return writes_.empty(); }
  int Drive() const { return drive_; }
  bool AreOf(const VolumeFile& file) const { return !writes_.empty() && file_ == &file; }
  // Whether a write of the bytes between the offsets, or a cut from the first on, may join those held: it
  // finds the file as they would have left it.
  bool MayJoin(const VolumeFile& file, int64_t from, int64_t to) const;

  // The time is the one that the file is to have after it; held until Apply.
  void HoldWrite(int drive, VolumeFile& file, int64_t position, ByteView bytes,
                 std::optional<DosTimestamp> time);
  void HoldResize(int drive, VolumeFile& file, int64_t length, std::optional<DosTimestamp> time);
  // Makes them in their order, and holds none after; the first that fails ends it.
  DosError Apply();

 private:
  struct Write {
    int64_t position = 0;
    Bytes bytes;
    std::optional<int64_t> length;  // a cut or extension to it, in place of a write
    std::optional<DosTimestamp> time;
  };

  void Hold(int drive, VolumeFile& file, Write write, bool changesLength);

  int drive_ = -1;
  VolumeFile* file_ = nullptr;
  std::vector<Write> writes_;
  bool changesLength_ = false;
};

}  // namespace kavalon
