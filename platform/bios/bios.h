// The disks below the file system: BIOS sector commands, absolute sectors of a volume, and volume locks.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

class Bios {
 public:
  virtual ~Bios() = default;

  // READ fills and WRITE takes count sectors of the buffer; the other commands need none.
  virtual DiskStatus Disk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                          ByteSpan buffer) = 0;
  virtual std::optional<DiskGeometry> DriveParameters(int biosDrive) = 0;

  // Logical sectors of a drive's volume, as many as the buffer holds. 0, or an error code with a
  // DiskStatus in its high byte.
  virtual uint16_t AbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteSpan buffer) = 0;
  virtual uint16_t AbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteView bytes) = 0;

  // Keeps other programs off the disk until it is unlocked.
  virtual bool LockVolume(int biosDrive) = 0;
  virtual bool UnlockVolume(int biosDrive) = 0;
};

}  // namespace kavalon
