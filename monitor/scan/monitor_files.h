// The file operations that the monitor gives the engine. They go beneath the hook.
#pragma once

#include "hosting/dos_file_operations.h"
#include "monitor/alerts/alerts.h"
#include "platform/machine/machine.h"
#include "platform/vmm/mounts/served_file.h"

namespace kavalon::ostrel {

class MonitorFileOperations : public DosFileOperations {
 public:
  MonitorFileOperations(Machine& machine, Dos& dos, DiskOperations& disks, Alerts& alerts)
      : DosFileOperations(dos), machine_(machine), dos_(dos), disks_(disks), alerts_(alerts) {}

  // While it is set, the engine reads the file of its path from the served file itself. A cure may change it
  // only through a name that still leads to that very file, so that the undo record of the change is of it;
  // otherwise the cure's open fails. Null ends it, once the engine has closed its handles.
  void Serve(ServedFile* served) { served_ = served; }

  // Tells the user when a cure has to fail for a write-protected diskette.
  FileHandle HostOpenFile(std::string_view path, FileAccess access) override;
  bool HostCloseFile(FileHandle file) override;
  int32_t HostReadFile(FileHandle file, ByteSpan buffer) override;
  int32_t HostWriteFile(FileHandle file, ByteView bytes) override;
  int32_t HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) override;
  int32_t HostTellFile(FileHandle file) override;
  int32_t HostFileLength(FileHandle file) override;
  bool HostTruncateFile(FileHandle file, int32_t length) override;
  bool HostReadPastEnd(FileHandle file, ByteSpan buffer) override;
  std::optional<DosTimestamp> HostGetFileTime(FileHandle file) override;
  bool HostSetFileTime(FileHandle file, DosTimestamp time) override;
  // The monitor acts on the one file that a program has asked for, and so never finds a companion.
  bool HostFileExists(std::string_view /*path*/) override { return false; }

 private:
  bool IsServed(FileHandle file) const { return served_ != nullptr && served_->Holds(file); }
  FileHandle OpenForCure(std::string_view path);
  bool IsWriteProtected(int drive);

  Machine& machine_;
  Dos& dos_;
  DiskOperations& disks_;
  Alerts& alerts_;
  ServedFile* served_ = nullptr;
};

}  // namespace kavalon::ostrel
