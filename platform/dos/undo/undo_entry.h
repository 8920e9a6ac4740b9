// The entries of an undo record, as they are stored. Each is checked by its own sum, so that a last entry
// that was cut short by a crash is known for one that was never made: its write never began.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/dos/dos.h"

namespace kavalon {

enum class UndoKind : uint8_t {
  BEGIN = 1,  // the file that the change names
  // Before a write or a cut: the file's length, and the bytes that it overwrote or cut off. Of a write that
  // made the file longer, each place of it past the old length has one that keeps no bytes.
  BYTES = 2,
  MOVED = 3,         // before the file was renamed to newPath
  REMOVED = 4,       // before the file was deleted; BYTES with all of it come first
  SECTORS = 5,       // before an image's sectors at the offset were first written
  SECTORS_KEPT = 6,  // the image holds all that was written before: the sectors above are no longer put back
  ATTRIBUTES = 7,    // before the file's attributes were changed
  SECTORS_WRITTEN = 8,  // what a later write left in the sectors that an entry above keeps from the offset
  PUTTING_BACK = 9,     // the change began to be put back: what is there may be part put back
  IMAGE = 10,           // the path on the host of the image that the record is of
};

// The host file that holds a file of a drive: the file itself on a folder, the image on an image. A file
// that is deleted and made again, or copied over by one that took its name, is another, but for an image
// copied over in place.
struct HostFileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t bornAt = 0;  // nanoseconds since the epoch; 0 where the file system keeps no such time
  bool operator==(const HostFileIdentity&) const = default;
};

struct UndoEntry {
  UndoKind kind = UndoKind::BEGIN;
  NameStyle style = NameStyle::SHORT;  // that the paths are spelt in
  std::string path;                    // on its drive, from the root: "\GAMES\CHESS.EXE"
  std::string newPath;
  std::string storedName;  // that the file had in its directory
  int64_t length = 0;
  int64_t offset = 0;
  uint32_t time = 0;  // BYTES: the file's DOS time before, packed; 0 where it had none
  FileAttributes attributes = ATTRIBUTE_NORMAL;  // ATTRIBUTES: the file's before
  Bytes bytes;
  // What the change left there, so that what another program wrote since is known for that: BYTES, the
  // file's length after the write or cut, and the sum of the written bytes from the offset on; SECTORS and
  // SECTORS_WRITTEN, the sum of the kept sectors as the write left them. None in a record of an older kind.
  std::optional<uint32_t> written;
  int64_t newLength = 0;
  int64_t writtenLength = 0;
  std::optional<HostFileIdentity> identity;  // BEGIN: of the host file as the change began

  bool IsLogical() const {
    return kind == UndoKind::BYTES || kind == UndoKind::MOVED || kind == UndoKind::REMOVED ||
           kind == UndoKind::ATTRIBUTES;
  }
};

// The least that the kernel writes back of a file at once, from an offset that is a multiple of it. Pages
// of a file may reach the disk ahead of its flush in any order, so what a change keeps of one run of bytes
// that spans pages has an entry for each, which a power cut finds either as it was or as the change left it.
constexpr int64_t HOST_PAGE = 4096;
constexpr int64_t NextHostPage(int64_t offset) { return (offset / HOST_PAGE + 1) * HOST_PAGE; }

Bytes EncodeUndoEntry(const UndoEntry& entry);
// The sum that an entry keeps of what a change wrote.
uint32_t SumOfWritten(ByteView bytes);
// All entries of a record. None when it is damaged: an entry that fails its check is followed by more, or one
// holds what no change could have written. The whole length is where the whole entries end, before a last one
// that was cut short, or before the first that a lost page of the record cut through: what follows that page
// waited for the same flush, which never came.
std::optional<std::vector<UndoEntry>> DecodeUndoEntries(ByteView record, size_t* wholeLength = nullptr);

}  // namespace kavalon
