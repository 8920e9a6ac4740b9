// The BIOS over a machine's drives: each letter is one disk.
#pragma once

#include "platform/bios/bios.h"
#include "platform/dos/drive.h"

namespace kavalon {

// Keeps a reference to the drive table, which must outlive it, and looks the drive up anew in each
// call. Absolute calls name it by DOS number, the others by BIOS number.
class DriveBios : public Bios {
 public:
  explicit DriveBios(DriveTable& drives) : drives_(drives) {}

  DiskStatus Disk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                  ByteSpan buffer) override;
  std::optional<DiskGeometry> DriveParameters(int biosDrive) override;
  uint16_t AbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteSpan buffer) override;
  uint16_t AbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteView bytes) override;
  bool LockVolume(int biosDrive) override;
  bool UnlockVolume(int biosDrive) override;

 private:
  // Null when the number has no drive; callers test for that.
  Drive* DriveOfBiosNumber(int biosDrive);

  DriveTable& drives_;
};

}  // namespace kavalon
