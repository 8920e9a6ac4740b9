/*
 * Presents a disk of fixed size that reads as zeros, but for the boot mark in its first sector.
 */
#include "platform/bios/blank_disk.h"

#include "platform/bios/disk_layout.h"

namespace kavalon {
namespace {

// 80 * 2 * 18 makes 2880 sectors.
constexpr DiskGeometry DISKETTE = {.cylinders = 80, .heads = 2, .sectorsPerTrack = 18};
constexpr DiskGeometry HARD_DISK = {.cylinders = 1024, .heads = 16, .sectorsPerTrack = 63};

}  // namespace

DiskGeometry BlankDisk::Geometry() { return isDiskette_ ? DISKETTE : HARD_DISK; }

std::optional<VolumeExtent> BlankDisk::Extent() {
  return VolumeExtent{.sectorCount = SectorCountOf(Geometry())};
}

DiskStatus BlankDisk::ReadSectors(int64_t first, ByteSpan buffer) {
  buffer.Fill(0);
  // The offset fits only a read that starts at sector 0.
  if (first == 0) buffer.SetU16(BOOT_MARK_OFFSET, BOOT_MARK);
  return DISK_OK;
}

}  // namespace kavalon
