// Keeps, in an undo record, every sector of an image that a change writes, once, before its first write,
// and after each write the sum of what it left in the sectors kept, so that sectors that another program
// wrote since are never put back. The entries wait for the image's next flush, as the writes do.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/bios/disk_image.h"
#include "platform/dos/undo/undo_record.h"

namespace kavalon {

class RecordSectorKeeper : public DiskImage::SectorKeeper {
 public:
  // The record is asked for at the first sector that is kept.
  RecordSectorKeeper(DiskImage& image, std::function<Result<UndoRecord*>()> record)
      : image_(image), record_(std::move(record)) {}

  DosError Keep(int64_t offset, ByteView bytes) override;
  DosError Commit() override;

  bool HasKept() const { return !kept_.empty(); }
  // Writes back every sector kept since the last Settle, and puts them on the disk.
  DosError PutBack();
  // Once all that was written is on the disk, the record says so, and its sectors are no longer put back.
  // That waits for the record's next flush: until then a power cut puts them back over what the change left.
  DosError Settle();

 private:
  DiskImage& image_;
  std::function<Result<UndoRecord*>()> record_;
  // A run of sectors kept by one entry, from its first sector: as the writes since have left it.
  std::map<int64_t, Bytes> runs_;
  std::vector<UndoEntry> kept_;
};

}  // namespace kavalon
