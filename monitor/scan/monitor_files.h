// The file operations that the monitor gives the engine. They go beneath the hook.
#pragma once

#include "hosting/dos_file_operations.h"
#include "monitor/alerts/alerts.h"
#include "platform/machine/machine.h"

namespace kavalon::ostrel {

class MonitorFileOperations : public DosFileOperations {
 public:
  MonitorFileOperations(Machine& machine, Dos& dos, DiskOperations& disks, Alerts& alerts)
      : DosFileOperations(dos), machine_(machine), disks_(disks), alerts_(alerts) {}

  // Tells the user when a cure has to fail for a write-protected diskette.
  FileHandle HostOpenFile(std::string_view path, FileAccess access) override;
  // The monitor acts on the one file that a program has asked for, and so never finds a companion.
  bool HostFileExists(std::string_view /*path*/) override { return false; }

 private:
  bool IsWriteProtected(int drive);

  Machine& machine_;
  DiskOperations& disks_;
  Alerts& alerts_;
};

}  // namespace kavalon::ostrel
