#include "monitor/scan/monitor_files.h"

#include "base/dos_path.h"
#include "base/format.h"

namespace kavalon::ostrel {

FileHandle MonitorFileOperations::HostOpenFile(std::string_view path, FileAccess access) {
  const std::optional<int> drive = DriveOf(path);
  if (access == FileAccess::READ_WRITE && drive && IsDisketteDrive(*drive) && IsWriteProtected(*drive)) {
    alerts_.ShowNotice(Format("The disk in drive %c:", DriveLetter(*drive)) + "is write protected" +
                       "\nUnable to vaccinate.");
    return NO_FILE;
  }
  return DosFileOperations::HostOpenFile(path, access);
}

// A folder that stands in for a diskette has no sector to try a write on.
bool MonitorFileOperations::IsWriteProtected(int drive) {
  for (const DriveMapping& mapping : machine_.Drives()) {
    if (mapping.drive == drive && !mapping.isImage) return mapping.readOnly;
  }
  return !disks_.TestDiskWritable(drive);
}

}  // namespace kavalon::ostrel
