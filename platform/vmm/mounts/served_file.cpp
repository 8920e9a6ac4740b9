#include "platform/vmm/mounts/served_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "base/text.h"
#include "platform/dos/folder/host_details.h"
#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

std::string ProcPathOf(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

}  // namespace

Descriptor ServedFile::Keep(int servedFile) {
  if (servedFile < 0) return Descriptor();
  Descriptor kept(open(ProcPathOf(servedFile).c_str(), O_RDONLY | O_CLOEXEC));
  return kept ? std::move(kept) : Descriptor(fcntl(servedFile, F_DUPFD_CLOEXEC, 0));
}

bool ServedFile::Serves(std::string_view path) const { return IsSet() && EqualsIgnoringCase(path, path_); }

std::optional<FileIdentity> ServedFile::Identity() const {
  struct stat status {};
  if (fstat(served_, &status) != 0) return std::nullopt;
  return FileIdentity::Of(status);
}

// The program's own descriptor reaches that very file whatever its name has become, and reads are made at a
// position of their own, so it serves the engine as well; only one that may only write is opened afresh.
bool ServedFile::OpenReader(Reader& reader) const {
  const int flags = fcntl(served_, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) != O_WRONLY) {
    reader.file = served_;
  } else {
    reader.own = Descriptor(open(ProcPathOf(served_).c_str(), O_RDONLY | O_CLOEXEC));
    reader.file = reader.own.Get();
  }
  return reader.file >= 0 && fstat(reader.file, &reader.status) == 0;
}

FileHandle ServedFile::Open() {
  Reader reader;
  const bool opened = OpenReader(reader);
  openError_ = opened ? 0 : errno;
  if (!opened) return NO_FILE;
  for (size_t slot = 0; slot < readers_.size(); ++slot) {
    if (readers_[slot].file < 0) {
      readers_[slot] = std::move(reader);
      return FIRST_HANDLE + static_cast<FileHandle>(slot);
    }
  }
  readers_.push_back(std::move(reader));
  return FIRST_HANDLE + static_cast<FileHandle>(readers_.size() - 1);
}

bool ServedFile::Holds(FileHandle file) const {
  const size_t slot = static_cast<size_t>(file) - FIRST_HANDLE;
  return file >= FIRST_HANDLE && slot < readers_.size() && readers_[slot].file >= 0;
}

ServedFile::Reader* ServedFile::ReaderOf(FileHandle file) {
  return Holds(file) ? &readers_[static_cast<size_t>(file) - FIRST_HANDLE] : nullptr;
}

bool ServedFile::Close(FileHandle file) {
  Reader* const reader = ReaderOf(file);
  if (reader == nullptr) return false;
  *reader = {};
  return true;
}

int32_t ServedFile::Read(FileHandle file, ByteSpan buffer) {
  Reader* const reader = ReaderOf(file);
  if (reader == nullptr) return -1;
  const int64_t left = std::max<int64_t>(reader->status.st_size - reader->position, 0);
  const int64_t count = ReadFully(reader->file, reader->position,
                                  buffer.Sub(0, std::min<int64_t>(INT32_MAX - reader->position, left)));
  if (count < 0) return -1;
  reader->position += count;
  return static_cast<int32_t>(count);
}

int32_t ServedFile::Seek(FileHandle file, int32_t offset, SeekOrigin origin) {
  Reader* const reader = ReaderOf(file);
  if (reader == nullptr) return -1;
  int64_t base = 0;
  if (origin == SeekOrigin::CURRENT) base = reader->position;
  if (origin == SeekOrigin::END) base = Length(file);
  const int64_t position = base + offset;
  if (base < 0 || position < 0 || position > INT32_MAX) return -1;
  reader->position = position;
  return static_cast<int32_t>(position);
}

int32_t ServedFile::Length(FileHandle file) {
  const Reader* const reader = ReaderOf(file);
  if (reader == nullptr || reader->status.st_size > INT32_MAX) return -1;
  return static_cast<int32_t>(reader->status.st_size);
}

std::optional<DosTimestamp> ServedFile::Time(FileHandle file) {
  const Reader* const reader = ReaderOf(file);
  if (reader == nullptr) return std::nullopt;
  return DosTimeOf(reader->status.st_mtim);
}

}  // namespace kavalon
