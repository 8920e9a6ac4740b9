/*
 * Sends each file operation of the engine one of two ways: a handle that the served file holds
 * goes to the served file, another to the Dos. The path of the served file is read from it
 * directly, while an open of that path for a cure goes through the Dos and has to reach the same
 * file. Served handles can therefore be read but not changed.
 */
#include "monitor/scan/monitor_files.h"

#include "base/dos_path.h"
#include "base/format.h"

namespace kavalon::ostrel {

FileHandle MonitorFileOperations::HostOpenFile(std::string_view path, FileAccess access) {
  if (served_ != nullptr && served_->Serves(path))
    return access == FileAccess::READ ? served_->Open() : OpenForCure(path);
  const std::optional<int> drive = DriveOf(path);
  // The test of the disk comes last, so that a read, a path without a drive or a hard disk does
  // not cause one.
  if (access == FileAccess::READ_WRITE && drive && IsDisketteDrive(*drive) && IsWriteProtected(*drive)) {
    alerts_.ShowNotice(Format("The disk in drive %c:", DriveLetter(*drive)) + "is write protected" +
                       "\nUnable to vaccinate.");
    return NO_FILE;
  }
  return DosFileOperations::HostOpenFile(path, access);
}

// The name is found afresh for a cure, and may have passed to another file since the program opened it: a
// cure must never cut up a file that was not scanned.
FileHandle MonitorFileOperations::OpenForCure(std::string_view path) {
  const FileHandle file = DosFileOperations::HostOpenFile(path, FileAccess::READ_WRITE);
  const std::optional<FileIdentity> served = served_->Identity();
  // Without an identity of the served file nothing can be compared, and the cure is refused just
  // as for another file.
  if (file == NO_FILE || (served && dos_.HostFileOf(file) == served)) return file;
  DosFileOperations::HostCloseFile(file);
  return NO_FILE;
}

bool MonitorFileOperations::HostCloseFile(FileHandle file) {
  return IsServed(file) ? served_->Close(file) : DosFileOperations::HostCloseFile(file);
}

int32_t MonitorFileOperations::HostReadFile(FileHandle file, ByteSpan buffer) {
  return IsServed(file) ? served_->Read(file, buffer) : DosFileOperations::HostReadFile(file, buffer);
}

int32_t MonitorFileOperations::HostWriteFile(FileHandle file, ByteView bytes) {
  // Refused before the Dos is asked, since it did not give out this handle.
  return IsServed(file) ? -1 : DosFileOperations::HostWriteFile(file, bytes);
}

int32_t MonitorFileOperations::HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) {
  return IsServed(file) ? served_->Seek(file, offset, origin)
                        : DosFileOperations::HostSeekFile(file, offset, origin);
}

int32_t MonitorFileOperations::HostTellFile(FileHandle file) {
  // A seek by 0 from the current position moves nothing and returns the position.
  return IsServed(file) ? served_->Seek(file, 0, SeekOrigin::CURRENT) : DosFileOperations::HostTellFile(file);
}

int32_t MonitorFileOperations::HostFileLength(FileHandle file) {
  return IsServed(file) ? served_->Length(file) : DosFileOperations::HostFileLength(file);
}

bool MonitorFileOperations::HostTruncateFile(FileHandle file, int32_t length) {
  return !IsServed(file) && DosFileOperations::HostTruncateFile(file, length);
}

// A folder keeps nothing past a file's end.
bool MonitorFileOperations::HostReadPastEnd(FileHandle file, ByteSpan buffer) {
  return !IsServed(file) && DosFileOperations::HostReadPastEnd(file, buffer);
}

std::optional<DosTimestamp> MonitorFileOperations::HostGetFileTime(FileHandle file) {
  return IsServed(file) ? served_->Time(file) : DosFileOperations::HostGetFileTime(file);
}

bool MonitorFileOperations::HostSetFileTime(FileHandle file, DosTimestamp time) {
  return !IsServed(file) && DosFileOperations::HostSetFileTime(file, time);
}

// A folder that stands in for a diskette has no sector to try a write on.
bool MonitorFileOperations::IsWriteProtected(int drive) {
  for (const DriveMapping& mapping : machine_.Drives()) {
    // The flag of a folder's mapping decides. A drive mapped to an image, or not mapped, falls
    // through to the test of the disk itself.
    if (mapping.drive == drive && !mapping.isImage) return mapping.readOnly;
  }
  return !disks_.TestDiskWritable(drive);
}

}  // namespace kavalon::ostrel
