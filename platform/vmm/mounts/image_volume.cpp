#include "platform/vmm/mounts/image_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/code_page.h"
#include "base/disk_types.h"
#include "base/dos_path.h"
#include "base/text.h"
#include "platform/posix/host_time.h"

namespace kavalon::vmm {
namespace {

constexpr mode_t DIRECTORY_MODE = S_IFDIR | 0755;
constexpr mode_t FILE_MODE = S_IFREG | 0644;
constexpr int LONGEST_NAME = 255;

}  // namespace

ImageVolume::ImageVolume(std::unique_ptr<Dos> dos, const DriveMapping& mapping)
    : dos_(std::move(dos)), drive_(mapping.drive) {
  struct stat image {};
  if (stat(mapping.hostPath.c_str(), &image) == 0) imageSize_ = image.st_size;
}

int ImageVolume::Failure() const {
  switch (dos_->LastError()) {
    case DosError::FILE_NOT_FOUND:
    case DosError::PATH_NOT_FOUND: return -ENOENT;
    case DosError::ACCESS_DENIED: return -EACCES;
    case DosError::INVALID_NAME: return -EINVAL;
    case DosError::ALREADY_EXISTS: return -EEXIST;
    case DosError::DIRECTORY_NOT_EMPTY: return -ENOTEMPTY;
    case DosError::DISK_FULL: return -ENOSPC;
    case DosError::WRITE_PROTECTED: return -EROFS;
    default: return -EIO;
  }
}

std::optional<std::string> ImageVolume::DosPathOf(std::string_view hostPath) const {
  std::string path = RootOf(drive_);
  for (const std::string_view step : Split(hostPath, '/')) {
    if (step.empty()) continue;
    const std::optional<std::string> name = FromUtf8(CodePage::ANSI, step);
    if (!name || !IsPlainFileName(*name)) return std::nullopt;
    path = JoinPath(path, *name);
  }
  // Without the dots and blanks that DOS drops from the end of a name, and that would hide its extension.
  return dos_->FullPath(path);
}

std::string ImageVolume::StoredPathOf(const std::string& path) {
  std::string stored = RootOf(drive_);
  for (const std::string_view name : Split(std::string_view(path).substr(stored.size()), '\\')) {
    if (name.empty()) continue;
    const std::string spelt = JoinPath(stored, name);
    const auto found = dos_->Find(spelt, FIND_EVERYTHING);
    stored = found && found->size() == 1 ? JoinPath(stored, found->front().name) : spelt;
  }
  return ToUpper(stored);
}

// That is all that keeps cp from emptying a file by copying it onto itself by another spelling.
ino_t ImageVolume::InodeNumberOf(const std::string& path) {
  return std::hash<std::string>()(StoredPathOf(path));
}

bool ImageVolume::IsOpen(const std::string& storedPath) const {
  return std::any_of(openFiles_.begin(), openFiles_.end(),
                     [&](const auto& entry) { return entry.second.storedPath == storedPath; });
}

void ImageVolume::Follow(const std::string& storedPath, const std::string& newStoredPath) {
  for (auto& [number, open] : openFiles_) {
    // A file keeps its place only while its name stays, which another rename may change.
    open.mayHaveMoved = true;
    const bool isBelow = open.storedPath.starts_with(storedPath) &&
                         open.storedPath.size() > storedPath.size() &&
                         open.storedPath[storedPath.size()] == '\\';
    if (open.storedPath != storedPath && !isBelow) continue;
    open.storedPath = newStoredPath + open.storedPath.substr(storedPath.size());
    open.hasMoved = true;
  }
}

std::optional<std::string> ImageVolume::PutAsideIfOpen(const std::string& path) {
  const std::string stored = StoredPathOf(path);
  if (!IsOpen(stored)) return std::string();
  const std::string aside = UnusedFileName(*dos_, DirectoryOf(path), "DEL");
  if (!dos_->Rename(path, aside)) return std::nullopt;
  const std::string storedAside = StoredPathOf(aside);
  Follow(stored, storedAside);
  for (auto& entry : openFiles_) {
    if (entry.second.storedPath == storedAside) entry.second.goesAtClose = true;
  }
  return aside;
}

void ImageVolume::PutBack(const std::string& aside, const std::string& path) {
  const std::string storedAside = StoredPathOf(aside);
  if (!dos_->Rename(aside, path)) return;
  for (auto& entry : openFiles_) {
    if (entry.second.storedPath == storedAside) entry.second.goesAtClose = false;
  }
  Follow(storedAside, StoredPathOf(path));
}

int ImageVolume::GetVolumeStatus(struct statvfs& status) {
  status.f_bsize = status.f_frsize = SECTOR_SIZE;
  status.f_blocks = imageSize_ / SECTOR_SIZE;
  status.f_bfree = status.f_bavail = dos_->FreeBytes(drive_).value_or(0) / SECTOR_SIZE;
  status.f_namemax = LONGEST_NAME;
  return 0;
}

int ImageVolume::GetStatus(const std::string& path, struct stat& status) {
  // An image without a readable file system still has a root to be mounted on.
  const std::optional<FileStatus> file = IsRoot(path) ? FileStatus{ATTRIBUTE_DIRECTORY} : dos_->Status(path);
  if (!file) return Failure();
  const bool isDirectory = (file->attributes & ATTRIBUTE_DIRECTORY) != 0;
  status.st_mode = isDirectory ? DIRECTORY_MODE : FILE_MODE;
  if (!isDirectory && (file->attributes & ATTRIBUTE_READ_ONLY) != 0) status.st_mode &= ~S_IWUSR;
  status.st_ino = InodeNumberOf(path);
  status.st_nlink = 1;
  status.st_uid = geteuid();
  status.st_gid = getegid();
  status.st_size = statedLengths_[path] = file->size;
  status.st_blocks = (file->size + SECTOR_SIZE - 1) / SECTOR_SIZE;
  status.st_atime = status.st_ctime = status.st_mtime = MomentOfLocalTime(file->time.Unpack());
  return 0;
}

int ImageVolume::List(const std::string& path, std::vector<std::string>& names) {
  const std::optional<std::vector<FindRecord>> found = dos_->Find(JoinPath(path, "*.*"), FIND_EVERYTHING);
  if (!found) return Failure();
  names = {".", ".."};
  for (const FindRecord& entry : *found) {
    if (IsPlainFileName(entry.name)) names.push_back(ToUtf8(CodePage::ANSI, entry.name));
  }
  return 0;
}

int ImageVolume::SetMode(const std::string& path, mode_t mode) {
  if (IsDirectory(*dos_, path)) return 0;
  const std::optional<FileStatus> file = dos_->Status(path);
  if (!file) return Failure();
  const FileAttributes others = file->attributes & ~ATTRIBUTE_READ_ONLY;
  return Result(dos_->SetAttributes(path, (mode & S_IWUSR) != 0 ? others : others | ATTRIBUTE_READ_ONLY));
}

// DOS cannot set a directory's time, and a copy of a tree should not fail for that.
int ImageVolume::SetTime(const std::string& path, time_t time) {
  if (IsDirectory(*dos_, path)) return 0;
  DosFile file(*dos_, path, FileAccess::READ);
  return Result(file && dos_->SetFileTime(file.Handle(), DosTimestamp::From(LocalTimeOf(time))) &&
                file.Close());
}

int ImageVolume::SetLength(const std::string& path, off_t length) {
  if (length > INT32_MAX) return -EFBIG;
  DosFile file(*dos_, path, FileAccess::READ_WRITE);
  return Result(file && file.Truncate(static_cast<int32_t>(length)) && file.Close());
}

int ImageVolume::MakeDirectory(const std::string& path) { return Result(dos_->MakeDirectory(path)); }

int ImageVolume::RemoveDirectory(const std::string& path) { return Result(dos_->RemoveDirectory(path)); }

int ImageVolume::Remove(const std::string& path) {
  statedLengths_.erase(path);
  const std::optional<std::string> aside = PutAsideIfOpen(path);
  if (!aside) return Failure();
  return aside->empty() ? Result(DeleteFileForce(*dos_, path)) : 0;
}

int ImageVolume::Rename(const std::string& path, const std::string& newPath, unsigned flags) {
  if ((flags & ~RENAME_NOREPLACE) != 0) return -EINVAL;
  const bool mayReplace = flags == 0 && !IsDirectory(*dos_, newPath);
  const std::string stored = StoredPathOf(path);
  // The file that is replaced may be open here by another spelling of its name, of which the kernel knows
  // nothing.
  std::optional<std::string> aside;
  if (mayReplace && PathExists(*dos_, newPath) && StoredPathOf(newPath) != stored) {
    aside = PutAsideIfOpen(newPath);
    if (!aside) return Failure();
  }
  if (!(mayReplace ? MoveOver(*dos_, path, newPath) : dos_->Rename(path, newPath))) {
    const int failure = Failure();
    if (aside && !aside->empty()) PutBack(*aside, newPath);
    return failure;
  }
  Follow(stored, StoredPathOf(newPath));
  // What the kernel knows of the file goes with its name.
  const auto stated = statedLengths_.extract(path);
  statedLengths_.erase(newPath);
  if (stated) statedLengths_.emplace(newPath, stated.mapped());
  return 0;
}

bool ImageVolume::HasChangedSinceStated(const std::string& path) {
  const auto stated = statedLengths_.find(path);
  if (stated == statedLengths_.end()) return false;
  const std::optional<FileStatus> file = dos_->Status(path);
  return !file || file->size != stated->second;
}

int ImageVolume::Open(const std::string& path, int flags) {
  const OpenAction action = (flags & O_CREAT) != 0 ? OpenAction::CREATE_NEW : OpenAction::EXISTING;
  const bool reads = (flags & O_ACCMODE) == O_RDONLY && (flags & (O_CREAT | O_TRUNC)) == 0;
  const FileAccess access = reads ? FileAccess::READ : FileAccess::READ_WRITE;
  DosFile file(*dos_, path, access, action);
  if (!file) return Failure();
  int number = 0;
  while (openFiles_.contains(number)) ++number;
  openFiles_.emplace(number, OpenFile{std::move(file), access, StoredPathOf(path)});
  return number;
}

int ImageVolume::Close(int number) {
  OpenFile open = std::move(openFiles_.extract(number).mapped());
  const bool closed = open.file.Close();
  if (open.goesAtClose && !IsOpen(open.storedPath)) DeleteFileForce(*dos_, open.storedPath);
  return Result(closed);
}

bool ImageVolume::HasMoved(int number) const { return openFiles_.at(number).hasMoved; }

int ImageVolume::Empty(int number) {
  if (openFiles_.at(number).access != FileAccess::READ_WRITE) return -EACCES;
  return Result(dos_->Truncate(HandleOf(number), 0));
}

// A DOS handle does not follow its file through a rename, and programs of the host count on that.
FileHandle ImageVolume::HandleOf(int number) {
  OpenFile& open = openFiles_.at(number);
  if (std::exchange(open.mayHaveMoved, false)) {
    if (DosFile moved(*dos_, open.storedPath, open.access); moved) open.file = std::move(moved);
  }
  return open.file.Handle();
}

int ImageVolume::Read(int number, off_t offset, ByteSpan buffer) {
  if (offset > INT32_MAX) return 0;
  const FileHandle file = HandleOf(number);
  if (dos_->Seek(file, static_cast<int32_t>(offset), SeekOrigin::START) < 0) return Failure();
  const int32_t count = dos_->Read(file, buffer);
  return count < 0 ? Failure() : count;
}

int ImageVolume::Write(int number, std::optional<off_t> offset, ByteView bytes) {
  if (bytes.empty()) return 0;  // DOS would cut the file here
  const FileHandle file = HandleOf(number);
  const off_t position = offset ? *offset : dos_->Length(file);
  if (position > INT32_MAX - static_cast<off_t>(bytes.size())) return -EFBIG;
  if (position < 0 || dos_->Seek(file, static_cast<int32_t>(position), SeekOrigin::START) < 0)
    return Failure();
  const int32_t count = dos_->Write(file, bytes);
  if (count == 0) return -ENOSPC;
  return count < 0 ? Failure() : count;
}

}  // namespace kavalon::vmm
