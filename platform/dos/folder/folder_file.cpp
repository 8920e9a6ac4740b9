#include "platform/dos/folder/folder_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "platform/dos/host_errors.h"
#include "platform/posix/file_io.h"

namespace kavalon {

Result<int64_t> FolderFile::Size() {
  const Result<struct stat> status = HostStatus();
  if (!status) return status.Error();
  return status->st_size;
}

Result<size_t> FolderFile::ReadAt(int64_t position, ByteSpan buffer) {
  const int64_t count = ReadFully(descriptor_, position, buffer);
  if (count < 0) return LastHostError(DosError::READ_FAULT);
  return static_cast<size_t>(count);
}

DosError FolderFile::WriteAt(int64_t position, ByteView bytes) {
  const Result<int64_t> size = Size();
  if (!size) return size.Error();
  // What makes the file longer goes first: if there is no room for it, nothing has been overwritten.
  const ByteView inside = bytes.Sub(0, std::max<int64_t>(*size - position, 0));
  if (!WriteFully(descriptor_, position + inside.size(), bytes.Sub(inside.size()))) {
    const DosError error = LastHostError(DosError::WRITE_FAULT);
    Resize(*size);
    return error;
  }
  return WriteFully(descriptor_, position, inside) ? DosError::NONE : LastHostError(DosError::WRITE_FAULT);
}

// A host file system without locks holds nothing, and keeps nothing waiting.
bool FolderFile::HoldAgainstOtherChanges(bool mayWait) {
  while (flock(descriptor_.Get(), LOCK_EX | (mayWait ? 0 : LOCK_NB)) != 0) {
    if (errno != EINTR) return errno != EWOULDBLOCK;
  }
  return true;
}

std::optional<FileIdentity> FolderFile::HostFile() const {
  const Result<struct stat> status = HostStatus();
  return status ? std::optional(FileIdentity::Of(*status)) : std::nullopt;
}

Result<std::unique_ptr<VolumeFile>> FolderFile::Reopen(FileAccess access) {
  const int flags = (access == FileAccess::READ ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const auto reopen = [&] { return Descriptor(open(descriptor_.ProcPath().c_str(), flags)); };
  Descriptor file = reopen();
  if (!file && errno == EACCES && access == FileAccess::READ_WRITE) {
    // A read-only file is made writable for the open alone, as its owner may.
    const Result<struct stat> status = HostStatus();
    if (!status) return status.Error();
    const mode_t mode = status->st_mode & ALLPERMS;
    if (mode & S_IWUSR) return DosError::ACCESS_DENIED;
    if (fchmod(descriptor_.Get(), mode | S_IWUSR) != 0) return LastHostError(DosError::ACCESS_DENIED);
    file = reopen();
    const DosError openError = file ? DosError::NONE : LastHostError(DosError::ACCESS_DENIED);
    if (fchmod(descriptor_.Get(), mode) != 0) return LastHostError(DosError::ACCESS_DENIED);
    if (Failed(openError)) return openError;
  }
  if (!file) return LastHostError(DosError::ACCESS_DENIED);
  // One that no name leads to any more, deleted or replaced by another program, is gone, though the
  // descriptor still reaches it: what is written there is lost with it.
  struct stat reopened {};
  if (fstat(file.Get(), &reopened) != 0) return LastHostError(DosError::READ_FAULT);
  if (reopened.st_nlink == 0) return DosError::FILE_NOT_FOUND;
  return std::unique_ptr<VolumeFile>(std::make_unique<FolderFile>(std::move(file), details_));
}

DosError FolderFile::Resize(int64_t size) { return OutcomeOfChange(ftruncate(descriptor_.Get(), size)); }

Result<DosTimestamp> FolderFile::Time() {
  const Result<struct stat> status = HostStatus();
  if (!status) return status.Error();
  if (!savedMoment_) savedMoment_ = status->st_mtim;
  details_.NoteTime(*status);
  return DosTimeOf(status->st_mtim);
}

DosError FolderFile::SetTime(DosTimestamp time) {
  const Result<struct stat> status = HostStatus();
  if (!status) return status.Error();
  const bool isSaved = savedMoment_ && DosTimeOf(*savedMoment_) == time;
  const std::array<timespec, 2> accessAndChange = {
      timespec{.tv_nsec = UTIME_OMIT}, isSaved ? *savedMoment_ : details_.MomentFor(*status, time)};
  return OutcomeOfChange(futimens(descriptor_.Get(), accessAndChange.data()));
}

Result<struct stat> FolderFile::HostStatus() const {
  struct stat status {};
  if (fstat(descriptor_.Get(), &status) != 0) return LastHostError(DosError::READ_FAULT);
  return status;
}

}  // namespace kavalon
