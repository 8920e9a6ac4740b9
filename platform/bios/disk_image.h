// A raw disk image, read and written in place. Nothing is ever written beyond its end.
//
// Threads take turns by a mutex and processes by a lock on the file, each for one operation at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/bios/sector_disk.h"
#include "platform/dos/dos.h"
#include "platform/posix/change_stamp.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

class DiskImage : public SectorDisk {
 public:
  // Keeps what a write is about to change, so that it can be put back.
  class SectorKeeper {
   public:
    virtual ~SectorKeeper() = default;
    // NONE when the bytes from the offset on, as they are now, are kept, with what the write of the bytes
    // will leave there. Else the write does not happen. What it keeps may wait for Commit, and the write
    // waits with it.
    virtual DosError Keep(int64_t offset, ByteView bytes) = 0;
    // Puts on the disk what Keep kept, before the writes that wait for it are made.
    virtual DosError Commit() = 0;
  };

  // Null with errno set. A file that cannot be written is a write-protected disk.
  static std::unique_ptr<DiskImage> Open(const std::filesystem::path& path, bool isDiskette, bool readOnly);
  DiskImage(Descriptor file, bool isDiskette, bool isWriteProtected)
      : file_(std::move(file)), isDiskette_(isDiskette), isWriteProtected_(isWriteProtected) {}

  DiskGeometry Geometry() override;
  std::optional<VolumeExtent> Extent() override;
  DiskStatus ReadSectors(int64_t first, ByteSpan buffer) override;
  DiskStatus WriteSectors(int64_t first, ByteView bytes) override;
  bool Lock() override;
  bool Unlock() override;

  bool IsDiskette() const { return isDiskette_; }
  bool IsWriteProtected() const { return isWriteProtected_; }

  // Runs at the start of each write turn but those nested in another, within it.
  void SetBeforeWriting(std::function<void()> hook) { beforeWriting_ = std::move(hook); }

  // The rest is for the file system, between a BeginTurn and its EndTurn. Turns nest.
  void BeginTurn(bool toWrite);
  void EndTurn();
  // Until it is set to null, within the same turn, each Write first has its sectors kept by it, and waits
  // until the keeper has put them on the disk, which it does at once for all that wait: at a Flush, a
  // Restore, another keeper or the end of a turn, so that the writes of one operation of the file system
  // cost one flush of the record. Reads find them written meanwhile. A failure to make them outside a Flush
  // is given by the next Flush.
  void KeepSectorsWith(SectorKeeper* keeper);

  FileIdentity HostFile() const { return hostFile_; }
  int64_t HostBirth() const { return hostBirth_; }
  int64_t Size() const { return size_; }
  // Goes up whenever the bytes may have changed in some other way than by a Write that succeeded.
  uint64_t Edition() const { return edition_; }
  DosError Read(int64_t offset, ByteSpan buffer) const;
  DosError Write(int64_t offset, ByteView bytes);
  // A write that is not kept, of bytes that were kept before, behind what is known of the file system.
  DosError Restore(int64_t offset, ByteView bytes);
  // Puts all that was written on the disk.
  DosError Flush();

 private:
  class Turn;

  int64_t SectorCount() const { return size_ / static_cast<int64_t>(SECTOR_SIZE); }
  bool Holds(int64_t offset, size_t length) const {
    return offset >= 0 && offset + static_cast<int64_t>(length) <= size_;
  }
  Sector FirstSector() const;
  void SetFileLock(int operation) const;
  void NoticeChanges();
  void StampOwnChanges();
  // The writes that wait for their keeper, made once it has put what it kept on the disk.
  DosError MakeWaitingWrites();
  // The same where a failure can only be given later.
  void MakeWaitingWritesNow();

  Descriptor file_;
  bool isDiskette_;
  bool isWriteProtected_;

  std::function<void()> beforeWriting_;
  SectorKeeper* keeper_ = nullptr;
  int64_t hostBirth_ = 0;
  bool isBeforeWriting_ = false;

  std::recursive_mutex mutex_;
  int turns_ = 0;
  int volumeLocks_ = 0;
  bool hasWritten_ = false;
  bool isUnflushed_ = false;  // written since the last flush
  // By offset, in the order written.
  std::vector<std::pair<int64_t, Bytes>> waiting_;
  DosError lostWrites_ = DosError::NONE;
  ChangeStamp stamp_;
  FileIdentity hostFile_;
  int64_t size_ = 0;
  uint64_t edition_ = 1;
};

}  // namespace kavalon
