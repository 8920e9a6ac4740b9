/*
 * Carries the engine's file requests to DOS, mostly one call for one call. Renaming and deleting
 * run inside ChangeWhole, because they can take several steps. A rename first tries to change just
 * the extension, and otherwise moves the file over the new path.
 */
#include "hosting/dos_file_operations.h"

#include <utility>

#include "base/dos_path.h"
#include "base/format.h"
#include "platform/dos/files.h"

namespace kavalon {

FileHandle DosFileOperations::HostOpenFile(std::string_view path, FileAccess access) {
  return dos_.Open(path, access, OpenAction::EXISTING);
}

bool DosFileOperations::HostCloseFile(FileHandle file) { return dos_.Close(file); }

int32_t DosFileOperations::HostReadFile(FileHandle file, ByteSpan buffer) { return dos_.Read(file, buffer); }

int32_t DosFileOperations::HostWriteFile(FileHandle file, ByteView bytes) { return dos_.Write(file, bytes); }

int32_t DosFileOperations::HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) {
  return dos_.Seek(file, offset, origin);
}

// Seeking zero bytes from the current position moves nothing and yields that position.
int32_t DosFileOperations::HostTellFile(FileHandle file) { return dos_.Seek(file, 0, SeekOrigin::CURRENT); }

int32_t DosFileOperations::HostFileLength(FileHandle file) { return dos_.Length(file); }

bool DosFileOperations::HostTruncateFile(FileHandle file, int32_t length) {
  return dos_.Truncate(file, length);
}

bool DosFileOperations::HostReadPastEnd(FileHandle file, ByteSpan buffer) {
  return dos_.ReadPastEnd(file, buffer);
}

bool DosFileOperations::HostFileExists(std::string_view path) { return PathExists(dos_, path); }

namespace {

bool Rename(Dos& dos, std::string_view oldPath, std::string_view newPath) {
  const std::string_view extension = ExtensionOf(newPath);
  // True when the two paths differ in nothing but the extension, as with A.EXE and A.VXE. Other
  // renames go directly to MoveOver.
  if (WithExtension(oldPath, extension) == newPath) {
    if (dos.ChangeExtension(oldPath, extension)) return true;
    // Read at once, while it still tells of the failed ChangeExtension.
    const DosError error = dos.LastError();
    // After one of these three errors the move below is still tried; any other error ends the
    // rename as failed.
    if (error != DosError::ALREADY_EXISTS && error != DosError::INVALID_NAME && error != DosError::DISK_FULL)
      return false;
  }
  return MoveOver(dos, oldPath, newPath);
}

}  // namespace

// Each takes several steps, and the file is never left between them.
bool DosFileOperations::HostRenameFile(std::string_view oldPath, std::string_view newPath) {
  return ChangeWhole(dos_, oldPath, [&] { return Rename(dos_, oldPath, newPath); });
}

bool DosFileOperations::HostDeleteFile(std::string_view path) {
  return ChangeWhole(dos_, path, [&] { return DeleteFileForce(dos_, path); });
}

std::optional<FileAttributes> DosFileOperations::HostFileAttributes(std::string_view path) {
  const std::optional<FileStatus> status = dos_.Status(path);
  if (!status) return std::nullopt;
  return status->attributes;
}

bool DosFileOperations::HostSetFileAttributes(std::string_view path, FileAttributes attributes) {
  return dos_.SetAttributes(path, attributes);
}

std::optional<DosTimestamp> DosFileOperations::HostGetFileTime(FileHandle file) {
  return dos_.FileTime(file);
}

bool DosFileOperations::HostSetFileTime(FileHandle file, DosTimestamp time) {
  return dos_.SetFileTime(file, time);
}

// There are three answers: no value while no machine folder is full, the whole message the first
// time one is, and an empty string from then on. The empty string still says that there is no
// room, but does not repeat the message, so callers must tell it from no value.
std::optional<std::string> DosFileOperations::HostNoRoomForChange() {
  const std::optional<std::filesystem::path> folder = dos_.FullMachineFolder();
  if (!folder) return std::nullopt;
  if (std::exchange(hasToldNoRoom_, true)) return std::string();
  return Format("The undo record could not be written because the machine folder %s is full.",
                folder->c_str());
}

}  // namespace kavalon
