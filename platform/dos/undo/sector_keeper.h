// Keeps, in an undo record, every sector of an image that a change writes, once, before its first write.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/bios/disk_image.h"
#include "platform/dos/undo/undo_record.h"

namespace kavalon {

class RecordSectorKeeper : public DiskImage::SectorKeeper {
 public:
  // The record is asked for at the first sector that is kept.
  RecordSectorKeeper(DiskImage& image, std::function<Result<UndoRecord*>()> record)
      : image_(image), record_(std::move(record)) {}

  DosError Keep(int64_t offset, size_t length) override;

  bool HasKept() const { return !kept_.empty(); }
  // Writes back every sector kept since the last Settle, and puts them on the disk.
  DosError PutBack();
  // Once all that was written is on the disk, the record says so, and its sectors are no longer put back.
  DosError Settle();

 private:
  DiskImage& image_;
  std::function<Result<UndoRecord*>()> record_;
  std::set<int64_t> sectors_;
  std::vector<UndoEntry> kept_;
};

}  // namespace kavalon
