// What a raw image's size and first sector say about its geometry and its partitions.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios/sector_disk.h"

namespace kavalon {

// A diskette format that DOS knows by heart, with one boot sector and two tables.
struct DisketteFormat {
  DiskGeometry geometry;
  uint8_t mediaByte;
  uint8_t clusterSectors;
  uint8_t tableSectors;
  uint16_t rootEntries;
};

constexpr int64_t SectorCountOf(const DiskGeometry& geometry) {
  return int64_t{geometry.cylinders} * geometry.heads * geometry.sectorsPerTrack;
}

// Counted from 0; none for an address that the disk lacks.
std::optional<int64_t> SectorNumber(const DiskGeometry& geometry, SectorAddress address);

// The format that has this media byte and is nearest in size.
const DisketteFormat* DisketteFormatOf(uint8_t mediaByte, int64_t sectorCount);

// By its size, a few extra tracks allowed. For an odd size the boot sector is asked.
DiskGeometry DisketteGeometry(int64_t sectorCount, ByteView bootSector);
// By its partition table, else 16 heads of 63 sectors.
DiskGeometry HardDiskGeometry(int64_t sectorCount, ByteView partitionSector);
// A BIOS keeps a hard disk's last cylinder for itself and does not count it, though it can be read. On a
// disk that was partitioned under such a BIOS, no partition reaches into it.
bool HasReservedCylinder(const DiskGeometry& geometry, ByteView partitionSector);

// The first primary FAT12 or FAT16 partition that starts on the disk.
std::optional<VolumeExtent> FirstFatPartition(int64_t sectorCount, ByteView partitionSector);

}  // namespace kavalon
