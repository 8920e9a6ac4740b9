// Whole sectors, read and written with retries and volume locks. Every operation leaves the text of its
// failure in errorText, which may be empty, and clears it on success.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/disk_types.h"
#include "engine/host.h"

namespace kavalon {

class SectorLayer {
 public:
  SectorLayer(DiskOperations& disks, GuardOperations& guard, bool volumeLockingEnabled)
      : disks_(disks), guard_(guard), volumeLockingEnabled_(volumeLockingEnabled) {}

  // Two attempts of two tries each, with a reset of the drive after an attempt that failed.
  bool CallBiosDiskWithRetry(DiskCommand command, int biosDrive, SectorAddress address, int count,
                             ByteSpan buffer, std::string& errorText) const;
  // The status of a command that is given once more when it fails.
  DiskStatus TryTwice(DiskCommand command, int biosDrive, SectorAddress address, int count,
                      ByteSpan buffer) const;

  // Logical sectors of a drive's volume, as many as the buffer holds.
  bool AbsReadSectors(int dosDrive, uint32_t firstSector, ByteSpan buffer, std::string& errorText) const;
  bool AbsWriteSectors(int dosDrive, uint32_t firstSector, ByteView bytes, std::string& errorText) const;

  bool ResetDiskDrive(int biosDrive, std::string& errorText) const;
  bool ResetDiskController(int biosDrive, std::string& errorText) const;

 private:
  void ToggleGuard() const;

  DiskOperations& disks_;
  GuardOperations& guard_;
  bool volumeLockingEnabled_;
};

}  // namespace kavalon
