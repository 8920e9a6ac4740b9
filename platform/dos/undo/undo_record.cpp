#include "platform/dos/undo/undo_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/dos/host_errors.h"
#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

// A drive's identity is in hexadecimal digits, which this does not begin with.
constexpr std::string_view ASIDE_PREFIX = "kept-";

bool Lock(const Descriptor& file, int operation) {
  int answer = 0;
  while ((answer = flock(file.Get(), operation)) != 0 && errno == EINTR) {
  }
  return answer == 0;
}

// Says to the other programs, which look again at the records of a folder only when its entries change,
// that a record that held nothing now holds a change. A time of its own, for the folder's may be no finer
// than a clock tick.
bool Stir(const Descriptor& folder) {
  std::array<timespec, 2> times{};
  times[0].tv_nsec = UTIME_OMIT;
  return clock_gettime(CLOCK_REALTIME, &times[1]) == 0 && futimens(folder.Get(), times.data()) == 0;
}

bool IsLinked(const Descriptor& file) {
  struct stat status {};
  return fstat(file.Get(), &status) == 0 && status.st_nlink > 0;
}

// A record's name begins with its drive's identity.
bool Belongs(std::string_view name, const std::string& driveIdentity) {
  return name.size() > driveIdentity.size() && name.starts_with(driveIdentity) &&
         name[driveIdentity.size()] == '-';
}

}  // namespace

DosError UndoRecord::Append(const UndoEntry& entry, Wait wait) {
  if (!isSound_) return DosError::WRITE_FAULT;
  if (hasTornTail_) {
    if (ftruncate(file_.Get(), end_) != 0) return LastHostError(DosError::WRITE_FAULT);
    hasTornTail_ = false;
  }
  const Bytes bytes = EncodeUndoEntry(entry);
  // Once it holds the entry, so that a look at it after the folder's new time finds the change.
  const bool isWritten = WriteFully(file_, end_, bytes) && (end_ > 0 || Stir(*folder_));
  if (isWritten && (wait == Wait::FOR_NEXT || fdatasync(file_.Get()) == 0)) {
    end_ += static_cast<int64_t>(bytes.size());
    isWaiting_ = wait == Wait::FOR_NEXT;
    return DosError::NONE;
  }
  const DosError error = LastHostError(DosError::WRITE_FAULT);
  // Whatever part of it is there must not stand before the next entry; and a flush that failed may have
  // lost those that waited for it.
  const bool hasLostWaiting = isWritten && isWaiting_;
  if (ftruncate(file_.Get(), end_) != 0 || hasLostWaiting) isSound_ = false;
  return error;
}

DosError UndoRecord::Flush() {
  if (!isSound_) return DosError::WRITE_FAULT;
  if (!isWaiting_) return DosError::NONE;
  if (fdatasync(file_.Get()) != 0) {
    // The disk may have dropped what waited, and the next flush would not say so.
    isSound_ = false;
    return LastHostError(DosError::WRITE_FAULT);
  }
  isWaiting_ = false;
  return DosError::NONE;
}

std::optional<std::vector<UndoEntry>> UndoRecord::Entries() {
  struct stat status {};
  if (fstat(file_.Get(), &status) != 0) return std::nullopt;
  Bytes bytes(static_cast<size_t>(status.st_size));
  if (ReadFully(file_, 0, bytes) != status.st_size) return std::nullopt;
  size_t wholeLength = 0;
  std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(bytes, &wholeLength);
  if (entries && static_cast<int64_t>(wholeLength) < status.st_size) {
    end_ = static_cast<int64_t>(wholeLength);
    hasTornTail_ = true;
  }
  return entries;
}

DosError UndoRecord::Drop() {
  if (unlinkat(folder_->Get(), name_.c_str(), 0) != 0 && errno != ENOENT)
    return LastHostError(DosError::WRITE_FAULT);
  if (fsync(folder_->Get()) != 0) return LastHostError(DosError::WRITE_FAULT);
  file_ = Descriptor();
  return DosError::NONE;
}

bool UndoRecord::IsLinked() const { return kavalon::IsLinked(file_); }

DosError UndoRecord::Empty() {
  if (!isSound_) return DosError::WRITE_FAULT;
  if (ftruncate(file_.Get(), 0) != 0) return LastHostError(DosError::WRITE_FAULT);
  end_ = 0;
  hasTornTail_ = false;
  isWaiting_ = true;
  return DosError::NONE;
}

void UndoRecord::Close() {
  if (fdatasync(file_.Get()) == 0) unlinkat(folder_->Get(), name_.c_str(), 0);
  file_ = Descriptor();
}

DosError UndoRecord::SetAside() {
  if (renameat(folder_->Get(), name_.c_str(), folder_->Get(), (std::string(ASIDE_PREFIX) + name_).c_str()) !=
      0)
    return LastHostError(DosError::WRITE_FAULT);
  if (fsync(folder_->Get()) != 0) return LastHostError(DosError::WRITE_FAULT);
  file_ = Descriptor();
  return DosError::NONE;
}

UndoFolder::~UndoFolder() {
  for (auto& [owner, record] : kept_) {
    if (owner == getpid()) record.Close();
  }
}

Result<UndoRecord> UndoFolder::NewRecord(const std::string& driveIdentity) {
  const Descriptor* folder = OpenFolder(true);
  if (!folder) return LastHostError(DosError::WRITE_FAULT);
  if (std::optional<UndoRecord> kept = TakeKept(driveIdentity, *folder)) return std::move(*kept);
  for (;;) {
    std::string name;
    {
      const std::lock_guard lock(mutex_);
      name = driveIdentity + "-" + std::to_string(getpid()) + "-" + std::to_string(++sequence_);
    }
    Descriptor file(openat(folder->Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    // An earlier process of the same id may have left one of that name.
    if (!file && errno == EEXIST) continue;
    if (!file) return LastHostError(DosError::WRITE_FAULT);
    if (!Lock(file, LOCK_EX)) return LastHostError(DosError::WRITE_FAULT);
    // Between its making and its lock, another program may have taken it for an ended one's and dropped it.
    if (!IsLinked(file)) continue;
    if (fsync(folder->Get()) != 0) {
      const DosError error = LastHostError(DosError::WRITE_FAULT);
      unlinkat(folder->Get(), name.c_str(), 0);
      return error;
    }
    return UndoRecord(std::move(file), *folder, std::move(name), 0);
  }
}

DosError UndoFolder::Finish(UndoRecord& record) {
  if (Failed(record.Empty())) return record.Drop();
  const std::lock_guard lock(mutex_);
  kept_.emplace_back(getpid(), std::move(record));
  return DosError::NONE;
}

std::optional<UndoRecord> UndoFolder::TakeKept(const std::string& driveIdentity, const Descriptor& folder) {
  const std::lock_guard lock(mutex_);
  std::optional<UndoRecord> taken;
  // Those of another process (one made by a fork shares their locks) and those in a folder that was taken
  // away are let go, their names left where they are.
  std::erase_if(kept_, [&](std::pair<pid_t, UndoRecord>& kept) {
    if (kept.first != getpid() || !kept.second.IsIn(folder) || !kept.second.IsLinked()) return true;
    if (taken || !Belongs(kept.second.Name(), driveIdentity)) return false;
    taken.emplace(std::move(kept.second));
    return true;
  });
  return taken;
}

std::optional<timespec> UndoFolder::Stamp() {
  struct stat status {};
  if (stat(path_.c_str(), &status) != 0) return std::nullopt;
  return status.st_mtim;
}

std::vector<std::string> UndoFolder::RecordsOf(const std::string& driveIdentity) {
  return Names([&driveIdentity](std::string_view name) { return Belongs(name, driveIdentity); });
}

std::vector<std::string> UndoFolder::RecordsNotOf(const std::string& driveIdentity) {
  return Names([&driveIdentity](std::string_view name) {
    return name != "." && name != ".." && !name.starts_with(ASIDE_PREFIX) && !Belongs(name, driveIdentity);
  });
}

std::vector<std::string> UndoFolder::Names(const std::function<bool(std::string_view)>& isWanted) {
  std::vector<std::string> names;
  const Descriptor* folder = OpenFolder(false);
  if (!folder) return names;
  // A listing of its own, as another thread may be reading the folder too.
  Descriptor own(openat(folder->Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* listing = own ? fdopendir(own.Get()) : nullptr;
  if (!listing) return names;
  own.Release();
  while (const dirent* entry = readdir(listing)) {
    if (isWanted(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  return names;
}

std::optional<UndoRecord> UndoFolder::Adopt(const std::string& name) {
  const Descriptor* folder = OpenFolder(false);
  if (!folder) return std::nullopt;
  Descriptor file(openat(folder->Get(), name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (!file || !Lock(file, LOCK_EX | LOCK_NB) || !IsLinked(file)) return std::nullopt;
  struct stat status {};
  if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return UndoRecord(std::move(file), *folder, name, status.st_size);
}

bool UndoFolder::IsEmpty(const std::string& name) {
  const Descriptor* folder = OpenFolder(false);
  struct stat status {};
  return folder && fstatat(folder->Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode) && status.st_size == 0;
}

const Descriptor* UndoFolder::OpenFolder(bool toMake) {
  const std::lock_guard lock(mutex_);
  // One that was taken away would hide new records from the next program.
  if (!folders_.empty() && IsLinked(folders_.back())) return &folders_.back();
  int makeError = 0;
  if (toMake && mkdir(path_.c_str(), 0700) == 0) {
    const Descriptor parent(open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent) fsync(parent.Get());
  } else if (toMake) {
    makeError = errno;
  }
  Descriptor folder(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (!folder) {
    // A folder that could not be made is missing for the reason that it could not, such as a full disk.
    if (errno == ENOENT && makeError != 0 && makeError != EEXIST) errno = makeError;
    return nullptr;
  }
  return &folders_.emplace_back(std::move(folder));
}

}  // namespace kavalon
