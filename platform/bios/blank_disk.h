// The disk of a folder drive. It holds no code, so a scan of its sectors passes, and it takes no writes.
#pragma once

#include "platform/bios/sector_disk.h"

namespace kavalon {

class BlankDisk : public SectorDisk {
 public:
  explicit BlankDisk(bool isDiskette) : isDiskette_(isDiskette) {}

  DiskGeometry Geometry() override;
  std::optional<VolumeExtent> Extent() override;
  DiskStatus ReadSectors(int64_t first, ByteSpan buffer) override;
  DiskStatus WriteSectors(int64_t /*first*/, ByteView /*bytes*/) override { return DISK_WRITE_PROTECTED; }
  bool Lock() override { return true; }
  bool Unlock() override { return true; }

 private:
  bool isDiskette_;
};

}  // namespace kavalon
