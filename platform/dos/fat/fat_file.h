// An open file of an image. It holds only where its slot is, so it sees whatever others do to the file, and
// fails once the file has been deleted or renamed.
#pragma once

#include "platform/dos/fat/fat_file_system.h"
#include "platform/dos/volume.h"

namespace kavalon {

class FatFile : public VolumeFile {
 public:
  FatFile(FatFileSystem& fileSystem, const FatListing& directory, size_t place);

  Result<int64_t> Size() override;
  Result<size_t> ReadAt(int64_t position, ByteSpan buffer) override;
  DosError WriteAt(int64_t position, ByteView bytes) override;
  DosError Resize(int64_t size) override;
  DosError ReadPastEnd(ByteSpan buffer) override;
  Result<DosTimestamp> Time() override;
  DosError SetTime(DosTimestamp time) override;
  DosError Flush() override { return store_.image.Flush(); }

 private:
  // Brings the slot and the chain up to date.
  DosError Refresh();
  // The same, but refuses a damaged file, whose clusters may be another's.
  DosError RefreshToChange();
  DosError Extend(int64_t position, ByteView bytes);
  DosError Shorten(int64_t size);
  DosError SaveChangedSlot();
  DosError SaveSlot();

  FatFileSystem& fileSystem_;
  FatStore& store_;
  Cluster directory_;
  size_t place_;
  FatSlot slot_;
  Chain chain_;
  uint64_t chainEdition_ = 0;
};

}  // namespace kavalon
