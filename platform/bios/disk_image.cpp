/*
 * Reads and writes ranges of an image file within turns. The outermost turn locks the file and
 * looks for changes made by others; its end makes the writes that still wait, stamps them as our
 * own and unlocks. With a keeper set, Write only queues its bytes, Read lays the queue over what
 * the file holds, and MakeWaitingWrites has the keeper commit before the queued bytes reach the
 * file. The edition tells the file system when what it knows may be out of date.
 */
#include "platform/bios/disk_image.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/bios/disk_layout.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/result.h"
#include "platform/posix/file_io.h"
#include "platform/posix/host_time.h"

namespace kavalon {
namespace {

DiskStatus StatusOf(DosError error) {
  if (error == DosError::NONE) return DISK_OK;
  return error == DosError::SECTOR_NOT_FOUND ? DISK_SECTOR_NOT_FOUND : DISK_CONTROLLER_FAILURE;
}

}  // namespace

// Ends the turn on each return path of the sector calls.
class DiskImage::Turn {
 public:
  Turn(DiskImage& image, bool toWrite) : image_(image) { image_.BeginTurn(toWrite); }
  ~Turn() { image_.EndTurn(); }

 private:
  DiskImage& image_;
};

std::unique_ptr<DiskImage> DiskImage::Open(const std::filesystem::path& path, bool isDiskette,
                                           bool readOnly) {
  auto [file, isWritable] = OpenWritableIfAllowed(path.c_str(), !readOnly);
  return file ? std::make_unique<DiskImage>(std::move(file), isDiskette, !isWritable) : nullptr;
}

DiskGeometry DiskImage::Geometry() {
  const Turn turn(*this, false);
  return isDiskette_ ? DisketteGeometry(SectorCount(), FirstSector())
                     : HardDiskGeometry(SectorCount(), FirstSector());
}

std::optional<VolumeExtent> DiskImage::Extent() {
  const Turn turn(*this, false);
  const VolumeExtent whole = {.sectorCount = SectorCount()};
  if (isDiskette_) return whole;
  const Sector first = FirstSector();
  const std::optional<VolumeExtent> partition = FirstFatPartition(SectorCount(), first);
  // A hard disk without a FAT partition is one volume from sector 0 if that sector has a parameter
  // block, and otherwise has no extent.
  return !partition && HasParameterBlock(first) ? whole : partition;
}

DiskStatus DiskImage::ReadSectors(int64_t first, ByteSpan buffer) {
  const Turn turn(*this, false);
  return StatusOf(Read(first * SECTOR_SIZE, buffer));
}

DiskStatus DiskImage::WriteSectors(int64_t first, ByteView bytes) {
  if (isWriteProtected_) return DISK_WRITE_PROTECTED;
  const Turn turn(*this, true);
  // The test for write protection writes back what it read, and must not make the image look changed.
  Bytes present(bytes.size());
  // A read that fails, as beyond the end, goes on to Write, which gives the error.
  if (Read(first * SECTOR_SIZE, present) == DosError::NONE && ByteView(present) == bytes) return DISK_OK;

  // Sector writes go behind what is known of the file system, so this rises even if the write then
  // fails.
  ++edition_;
  const DiskStatus status = StatusOf(Write(first * SECTOR_SIZE, bytes));
  return status == DISK_OK && Failed(Flush()) ? DISK_CONTROLLER_FAILURE : status;
}

bool DiskImage::Lock() {
  const std::lock_guard lock(mutex_);
  // The first volume lock takes the file lock and the last gives it back. Turns in between leave
  // it alone, or the end of a turn would release it early.
  if (volumeLocks_++ == 0) SetFileLock(LOCK_EX);
  return true;
}

bool DiskImage::Unlock() {
  const std::lock_guard lock(mutex_);
  if (volumeLocks_ == 0) return false;
  if (--volumeLocks_ == 0) SetFileLock(LOCK_UN);
  return true;
}

void DiskImage::BeginTurn(bool toWrite) {
  mutex_.lock();
  // A nested turn relies on the file lock and the check for changes of the outermost one.
  if (turns_++ > 0) return;
  if (volumeLocks_ == 0) SetFileLock(toWrite ? LOCK_EX : LOCK_SH);
  // Only under the lock, so that another process that heeds it cannot change the file after the
  // check.
  NoticeChanges();
  if (toWrite && beforeWriting_ && !std::exchange(isBeforeWriting_, true)) {
    beforeWriting_();
    isBeforeWriting_ = false;
  }
}

void DiskImage::EndTurn() {
  // While the file is still locked, or other processes could read the image without these writes.
  MakeWaitingWritesNow();
  if (--turns_ == 0) {
    // Stamped before the unlock, so that a later change by another process is not taken for our
    // own.
    if (std::exchange(hasWritten_, false)) StampOwnChanges();
    if (volumeLocks_ == 0) SetFileLock(LOCK_UN);
  }
  mutex_.unlock();
}

DosError DiskImage::Read(int64_t offset, ByteSpan buffer) const {
  if (!Holds(offset, buffer.size())) return DosError::SECTOR_NOT_FOUND;
  if (!std::cmp_equal(ReadFully(file_, offset, buffer), buffer.size())) return DosError::READ_FAULT;
  const auto end = offset + static_cast<int64_t>(buffer.size());
  // Queued writes lie over the file's bytes in their order, so the latest wins. For a read of 1024
  // bytes from 0 and a write of 512 at 512, from is 512 and to is 1024, and the second half of the
  // buffer is replaced.
  for (const auto& [at, bytes] : waiting_) {
    const int64_t from = std::max(at, offset);
    const int64_t to = std::min(at + static_cast<int64_t>(bytes.size()), end);
    if (from < to)
      std::memcpy(buffer.data() + (from - offset), bytes.data() + (from - at),
                  static_cast<size_t>(to - from));
  }
  return DosError::NONE;
}

DosError DiskImage::Write(int64_t offset, ByteView bytes) {
  if (!Holds(offset, bytes.size())) return DosError::SECTOR_NOT_FOUND;
  if (keeper_ && !bytes.empty()) {
    // When the keeper refuses, nothing is queued and the image stays as it was.
    if (const DosError error = keeper_->Keep(offset, bytes); error != DosError::NONE) return error;
    hasWritten_ = true;
    waiting_.emplace_back(offset, bytes.ToBytes());
    return DosError::NONE;
  }
  hasWritten_ = true;
  isUnflushed_ = true;
  if (WriteFully(file_, offset, bytes)) return DosError::NONE;
  // A failed write may have left some of its bytes in the file.
  ++edition_;
  return LastHostError(DosError::WRITE_FAULT);
}

DosError DiskImage::Restore(int64_t offset, ByteView bytes) {
  if (!Holds(offset, bytes.size())) return DosError::SECTOR_NOT_FOUND;
  const std::lock_guard lock(mutex_);
  // Made later, the waiting writes would cover the restored bytes.
  MakeWaitingWritesNow();
  hasWritten_ = true;
  isUnflushed_ = true;
  ++edition_;
  return WriteFully(file_, offset, bytes) ? DosError::NONE : LastHostError(DosError::WRITE_FAULT);
}

DosError DiskImage::Flush() {
  // Outside a turn too, while another thread may be writing.
  const std::lock_guard lock(mutex_);
  // A failure left over from an earlier turn is given once and then forgotten. isUnflushed_ stays
  // set, so the next Flush still syncs the file.
  const DosError error = std::exchange(lostWrites_, DosError::NONE);
  if (Failed(error)) return error;
  if (const DosError made = MakeWaitingWrites(); Failed(made)) return made;
  if (!isUnflushed_) return DosError::NONE;
  if (fdatasync(file_.Get()) != 0) return LastHostError(DosError::WRITE_FAULT);
  isUnflushed_ = false;
  return DosError::NONE;
}

void DiskImage::KeepSectorsWith(SectorKeeper* keeper) {
  const std::lock_guard lock(mutex_);
  // Has to come before keeper_ changes, since the queued writes are committed through the keeper
  // that kept them.
  if (keeper != keeper_) MakeWaitingWritesNow();
  keeper_ = keeper;
}

DosError DiskImage::MakeWaitingWrites() {
  if (waiting_.empty()) return DosError::NONE;
  // The queue is emptied first, so writes that fail are not tried again; the edition rises
  // instead.
  const std::vector<std::pair<int64_t, Bytes>> waiting = std::exchange(waiting_, {});
  isUnflushed_ = true;
  // What is known of the file system holds those writes, which are not all there.
  DosError error = keeper_->Commit();
  // After a failed commit no write is made, as the file would change with no record to put it back
  // from.
  for (auto write = waiting.begin(); !Failed(error) && write != waiting.end(); ++write) {
    if (!WriteFully(file_, write->first, write->second)) error = LastHostError(DosError::WRITE_FAULT);
  }
  if (Failed(error)) ++edition_;
  return error;
}

void DiskImage::MakeWaitingWritesNow() {
  // The first failure is held until a Flush gives it; later ones do not replace it.
  if (const DosError error = MakeWaitingWrites(); Failed(error) && !Failed(lostWrites_)) lostWrites_ = error;
}

Sector DiskImage::FirstSector() const {
  // Stays all zeros for an image shorter than one sector.
  Sector sector{};
  Read(0, sector);
  return sector;
}

// A host that has no locks still has its images.
void DiskImage::SetFileLock(int operation) const {
  while (flock(file_.Get(), operation) != 0 && errno == EINTR) {
  }
}

void DiskImage::NoticeChanges() {
  struct stat status {};
  fstat(file_.Get(), &status);
  const ChangeStamp stamp(status);
  // size_ is 0 until a first turn gets past here, and until then Holds accepts no bytes.
  if (stamp_.VouchesFor(stamp)) return;
  stamp_ = stamp;
  hostFile_ = FileIdentity::Of(status);
  hostBirth_ = BirthOf(file_.Get(), "");
  size_ = status.st_size;
  ++edition_;
}

// With a time that is exact to the nanosecond, the next change shows however soon it comes, and what is
// known of the file system need not be read again after each of our own.
void DiskImage::StampOwnChanges() {
  const std::array<timespec, 2> accessAndChange = {timespec{.tv_nsec = UTIME_OMIT},
                                                   ReadHostClock(CLOCK_REALTIME)};
  struct stat status {};
  // The time is read back because a host may store it more coarsely: .123456789 kept as .123456000
  // does not match, and an empty stamp is taken instead.
  const bool isStamped = futimens(file_.Get(), accessAndChange.data()) == 0 &&
                         fstat(file_.Get(), &status) == 0 &&
                         Nanoseconds(status.st_mtim) == Nanoseconds(accessAndChange[1]);
  stamp_ = isStamped ? ChangeStamp(status) : ChangeStamp();
  if (isStamped) stamp_.Settle();
}

}  // namespace kavalon
