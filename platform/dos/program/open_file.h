// What lies behind a file handle: a volume's file, a position and a read buffer.
//
// The buffer and the length follow this process's writes at once, and other processes' at the next open or
// within a tick of the kernel's clock.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dos/program/change_journal.h"
#include "platform/dos/program/drive_access.h"
#include "platform/dos/program/drive_moment.h"
#include "platform/dos/program/page_cache.h"

namespace kavalon {

// The operations are those of Dos.
class OpenFile {
 public:
  OpenFile(DriveAccess& drives, ChangeJournal& journal) : drives_(drives), journal_(journal) {}

  bool IsOpen() const { return file_ != nullptr; }
  // Whether the buffer, which outlasts a close, is good for a file with this stamp.
  bool HasBuffered(const ChangeStamp& stamp) const { return stamp_.VouchesFor(stamp); }
  // The moment is from before the file was opened. A file opened to be written has its path, spelt as its
  // volume spells it, so that its writes are kept while a change names it.
  void Open(int drive, const DriveMoment& moment, OpenedFile opened, FileAccess access,
            std::optional<AbsolutePath> path);
  // Puts through first the writes to it that a change holds back.
  void Close();

  int32_t Read(ByteSpan buffer);
  int32_t Write(ByteView bytes);
  int32_t Seek(int32_t offset, SeekOrigin origin);
  int32_t Length();
  bool Truncate(int32_t length);
  bool ReadPastEnd(ByteSpan buffer);
  std::optional<DosTimestamp> Time();
  bool SetTime(DosTimestamp time);
  bool Commit();
  std::optional<FileIdentity> HostFile() const { return file_ ? file_->HostFile() : std::nullopt; }

 private:
  static constexpr int64_t UNKNOWN_SIZE = -1;

  template <typename Operation>
  auto Look(const Operation& operation);
  template <typename Operation>
  bool Change(const Operation& operation);
  void ForgetWhatMayHaveChanged();
  bool LearnSize();
  // The count of some bytes at the position, 0 at the end of the file.
  Result<size_t> Fetch(int64_t position, ByteSpan buffer);

  DriveAccess& drives_;
  ChangeJournal& journal_;
  std::unique_ptr<VolumeFile> file_;
  int drive_ = 0;
  FileAccess access_ = FileAccess::READ;
  int32_t position_ = 0;
  std::optional<DosTimestamp> heldTime_;
  std::optional<AbsolutePath> path_;

  PageCache cache_;
  int64_t size_ = UNKNOWN_SIZE;
  ChangeStamp stamp_;
  DriveMoment knownAt_;
};

}  // namespace kavalon
