#include "platform/dos/files.h"

#include <random>
#include <utility>

#include "base/dos_path.h"
#include "base/format.h"
#include "base/text.h"

namespace kavalon {
namespace {

constexpr size_t UNUSED_NAME_PREFIX_LENGTH = 3;
constexpr unsigned UNUSED_NAME_NUMBERS = 0x100000;

std::string UnusedNameBeside(Dos& dos, std::string_view path) {
  return UnusedFileName(dos, DirectoryOf(path), "KAV");
}

bool WriteNewFile(Dos& dos, std::string_view path, std::string_view contents) {
  DosFile file(dos, path, FileAccess::READ_WRITE, OpenAction::CREATE_NEW);
  if (!file) return false;
  const bool written = file.Append(AsBytes(contents));
  if (file.Close() && written) return true;
  dos.Delete(path);
  return false;
}

}  // namespace

DosFile::DosFile(Dos& dos, std::string_view path, FileAccess access, OpenAction action)
    : dos_(&dos), handle_(dos.Open(path, access, action)) {}

DosFile::DosFile(DosFile&& other) noexcept
    : dos_(other.dos_), handle_(std::exchange(other.handle_, NO_FILE)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  dos_ = other.dos_;
  handle_ = std::exchange(other.handle_, NO_FILE);
  return *this;
}

DosFile::~DosFile() { Close(); }

bool DosFile::Close() { return *this && dos_->Close(std::exchange(handle_, NO_FILE)); }

int32_t DosFile::Length() const { return *this ? dos_->Length(handle_) : -1; }

bool DosFile::ReadAt(int32_t position, ByteSpan buffer) const {
  return *this && dos_->Seek(handle_, position, SeekOrigin::START) >= 0 &&
         std::cmp_equal(dos_->Read(handle_, buffer), buffer.size());
}

bool DosFile::WriteAt(int32_t position, ByteView bytes) const {
  return *this && dos_->Seek(handle_, position, SeekOrigin::START) >= 0 &&
         (bytes.empty() || std::cmp_equal(dos_->Write(handle_, bytes), bytes.size()));
}

bool DosFile::Append(ByteView bytes) const { return WriteAt(Length(), bytes); }

bool DosFile::Truncate(int32_t length) const { return *this && dos_->Truncate(handle_, length); }

bool DosFile::Commit() const { return *this && dos_->CommitFile(handle_); }

bool PathExists(Dos& dos, std::string_view path) { return dos.Status(path).has_value(); }

bool IsDirectory(Dos& dos, std::string_view path) {
  const std::optional<FileStatus> status = dos.Status(path);
  return status && (status->attributes & ATTRIBUTE_DIRECTORY);
}

std::string WorkingDirectory(const Dos& dos) { return dos.CurrentDirectory(dos.CurrentDrive()); }

bool EnterDirectory(Dos& dos, std::string_view path) {
  return dos.ChangeDirectory(path) && dos.SetCurrentDrive(DriveOf(path).value_or(dos.CurrentDrive()));
}

bool DeleteFileForce(Dos& dos, std::string_view path) {
  const std::optional<FileStatus> status = dos.Status(path);
  if (!status || !(status->attributes & ATTRIBUTE_READ_ONLY)) return status && dos.Delete(path);
  if (!dos.SetAttributes(path, ATTRIBUTE_NORMAL)) return false;
  if (dos.Delete(path)) return true;
  dos.SetAttributes(path, status->attributes);
  return false;
}

std::optional<std::string> ReadWholeFile(Dos& dos, std::string_view path) {
  const DosFile file(dos, path, FileAccess::READ);
  const int32_t length = file.Length();
  if (length < 0) return std::nullopt;
  std::string contents(length, '\0');
  if (!file.ReadAt(0, {reinterpret_cast<uint8_t*>(contents.data()), contents.size()})) return std::nullopt;
  return contents;
}

bool MoveOver(Dos& dos, std::string_view source, std::string_view target) {
  if (!PathExists(dos, target)) return dos.Rename(source, target);
  // Another spelling of one name is a plain rename; another link to one file is replaced like any file.
  if (dos.IsSameFile(source, target) && dos.Rename(source, target)) return true;
  if (IsDirectory(dos, target) || !PathExists(dos, source)) return false;
  if (dos.Replace(source, target)) return true;
  if (dos.LastError() != DosError::INVALID_FUNCTION) return false;

  // The drive cannot replace a file in one step: for a moment the name has none.
  const std::string aside = UnusedNameBeside(dos, target);
  if (!dos.Rename(target, aside)) return false;
  if (!dos.Rename(source, target)) {
    dos.Rename(aside, target);
    return false;
  }
  DeleteFileForce(dos, aside);
  return true;
}

std::string UnusedFileName(Dos& dos, std::string_view directory, std::string_view prefix) {
  // Starting at random keeps two programs from choosing the same name at once.
  const std::string start(prefix.substr(0, UNUSED_NAME_PREFIX_LENGTH));
  for (unsigned number = std::random_device()();; ++number) {
    const std::string name = start + Format("%05X.TMP", number % UNUSED_NAME_NUMBERS);
    std::string path = directory.ends_with(':') ? std::string(directory) + name : JoinPath(directory, name);
    if (!PathExists(dos, path)) return path;
  }
}

bool ReplaceWholeFile(Dos& dos, std::string_view path, std::string_view contents) {
  const std::optional<FileStatus> former = dos.Status(path);
  if (former && (former->attributes & ATTRIBUTE_READ_ONLY)) return false;

  const std::string temporary = UnusedNameBeside(dos, path);
  if (!WriteNewFile(dos, temporary, contents)) return false;
  // On the disk before it takes the name, so that a power cut leaves the old contents or the new, never an
  // empty file.
  if (!dos.Commit(temporary)) {
    dos.Delete(temporary);
    return false;
  }
  if (former) dos.CopyHostPermissions(path, temporary);
  if (!MoveOver(dos, temporary, path)) {
    dos.Delete(temporary);
    return false;
  }
  if (former) dos.SetAttributes(path, former->attributes);
  return true;
}

std::string BackupPathOf(std::string_view path, std::string_view extension) {
  if (!EqualsIgnoringCase(ExtensionOf(path), extension)) return WithExtension(path, extension);
  return WithExtension(path, EqualsIgnoringCase(extension, ".OLD") ? ".BAK" : ".OLD");
}

}  // namespace kavalon
