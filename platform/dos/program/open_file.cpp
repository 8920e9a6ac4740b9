#include "platform/dos/program/open_file.h"

#include <algorithm>

namespace kavalon {

template <typename Operation>
auto OpenFile::Look(const Operation& operation) {
  return drives_.Run(drive_, Intent::LOOK, [&](Volume&) { return operation(); });
}

// A write or cut, which may join those that the change that names the file holds back.
template <typename Operation>
bool OpenFile::Change(const Operation& operation) {
  if (access_ == FileAccess::READ) return drives_.Fail(DosError::ACCESS_DENIED);
  const bool mayJoinHeld = journal_.HoldsWritesOf(*file_);
  return !Failed(drives_.Run(
      drive_, Intent::CHANGE,
      [&](Volume& volume) {
        // A change may have begun since the file was opened.
        const std::optional<JournaledFile> named =
            path_ ? journal_.Names(volume, *path_) : std::optional<JournaledFile>();
        const DosError error = operation(named);
        // One held back sets the time once it is made.
        const DosError timeError =
            heldTime_ && !journal_.HoldsWritesOf(*file_) ? file_->SetTime(*heldTime_) : DosError::NONE;
        // Only a file's owner may set its time; that refusal does not undo a write.
        return Failed(error) || timeError == DosError::ACCESS_DENIED ? error : timeError;
      },
      mayJoinHeld));
}

void OpenFile::Close() {
  if (file_ && journal_.HoldsWritesOf(*file_)) journal_.PutHeldThrough();
  file_.reset();
}

void OpenFile::Open(int drive, const DriveMoment& moment, OpenedFile opened, FileAccess access,
                    std::optional<AbsolutePath> path) {
  if (!HasBuffered(opened.stamp)) cache_.Clear();
  file_ = std::move(opened.file);
  drive_ = drive;
  access_ = access;
  position_ = 0;
  heldTime_.reset();
  path_ = std::move(path);
  size_ = opened.size;
  stamp_ = opened.stamp;
  knownAt_ = moment;
}

int32_t OpenFile::Read(ByteSpan buffer) {
  ForgetWhatMayHaveChanged();
  buffer = buffer.Sub(0, INT32_MAX - position_);
  size_t done = 0;
  while (done < buffer.size()) {
    const int64_t position = position_ + static_cast<int64_t>(done);
    size_t count = cache_.Copy(position, buffer.Sub(done));
    if (count == 0) {
      const Result<size_t> fetched = Fetch(position, buffer.Sub(done));
      if (!fetched) return -1;
      if (*fetched == 0) break;
      count = *fetched;
    }
    done += count;
  }
  position_ += static_cast<int32_t>(done);
  return static_cast<int32_t>(done);
}

int32_t OpenFile::Write(ByteView bytes) {
  if (bytes.empty()) return Truncate(position_) ? 0 : -1;
  if (bytes.size() > static_cast<size_t>(INT32_MAX - position_)) {
    drives_.Fail(DosError::DISK_FULL);
    return -1;
  }
  if (!Change([&](const std::optional<JournaledFile>& named) {
        return journal_.Write(named, *file_, position_, bytes, heldTime_);
      }))
    return -1;
  position_ += static_cast<int32_t>(bytes.size());
  return static_cast<int32_t>(bytes.size());
}

int32_t OpenFile::Seek(int32_t offset, SeekOrigin origin) {
  int64_t base = -1;
  switch (origin) {
    case SeekOrigin::START: base = 0; break;
    case SeekOrigin::CURRENT: base = position_; break;
    case SeekOrigin::END: base = Length(); break;
  }
  const int64_t position = base + offset;
  if (base < 0 || position < 0 || position > INT32_MAX) return -1;
  return position_ = static_cast<int32_t>(position);
}

int32_t OpenFile::Length() {
  // A writer appends at the length, and must not overwrite what another program has just added.
  if (access_ == FileAccess::READ_WRITE) size_ = UNKNOWN_SIZE;
  ForgetWhatMayHaveChanged();
  return LearnSize() && size_ <= INT32_MAX ? static_cast<int32_t>(size_) : -1;
}

bool OpenFile::Truncate(int32_t length) {
  if (length < 0) return drives_.Fail(DosError::ACCESS_DENIED);
  return Change([&](const std::optional<JournaledFile>& named) {
    return journal_.Resize(named, *file_, length, heldTime_);
  });
}

bool OpenFile::ReadPastEnd(ByteSpan buffer) {
  return !Failed(Look([&] { return file_->ReadPastEnd(buffer); }));
}

std::optional<DosTimestamp> OpenFile::Time() {
  return Look([&] { return file_->Time(); }).Optional();
}

bool OpenFile::SetTime(DosTimestamp time) {
  if (Failed(drives_.Run(drive_, Intent::CHANGE, [&](Volume&) { return file_->SetTime(time); })))
    return false;
  heldTime_ = time;
  return true;
}

bool OpenFile::Commit() {
  return !Failed(Look([&] { return file_->Flush(); }));
}

void OpenFile::ForgetWhatMayHaveChanged() {
  const DriveMoment now = DriveMoment::Now(*knownAt_.drive);
  if (now == knownAt_) return;
  knownAt_ = now;
  size_ = UNKNOWN_SIZE;
  cache_.Clear();
}

bool OpenFile::LearnSize() {
  if (size_ == UNKNOWN_SIZE) size_ = Look([&] { return file_->Size(); }).Optional().value_or(UNKNOWN_SIZE);
  return size_ != UNKNOWN_SIZE;
}

Result<size_t> OpenFile::Fetch(int64_t position, ByteSpan buffer) {
  if (!LearnSize()) return drives_.LastError();
  if (position >= size_) return size_t{0};
  const auto readExactly = [&] { return file_->ReadAt(position, buffer); };
  if (buffer.size() > PageCache::PAGE_LENGTH) return Look(readExactly);

  return Look([&]() -> Result<size_t> {
    const int64_t pageStart = position - position % PageCache::PAGE_LENGTH;
    // Asking for no more than there is saves the call that would find the end.
    const Result<size_t> length = file_->ReadAt(pageStart, cache_.Room(pageStart).Sub(0, size_ - pageStart));
    // Damage elsewhere in the page is no reason to refuse the bytes that are wanted.
    if (!length) return readExactly();
    cache_.Keep(pageStart, *length);
    return cache_.Copy(position, buffer);
  });
}

}  // namespace kavalon
