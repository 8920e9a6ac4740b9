// The two sectors that a PC starts from: a hard disk's master boot record with its partition table, and a
// volume's boot sector with its parameter block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

constexpr size_t BOOT_MARK_OFFSET = 510;
constexpr uint16_t BOOT_MARK = 0xAA55;
constexpr bool EndsInBootMark(ByteView sector) { return sector.U16(BOOT_MARK_OFFSET) == BOOT_MARK; }

namespace parameter_block {
constexpr size_t BYTES_PER_SECTOR = 11;
constexpr size_t SECTORS_PER_CLUSTER = 13;
constexpr size_t RESERVED_SECTORS = 14;
constexpr size_t FATS = 16;
constexpr size_t ROOT_ENTRIES = 17;
constexpr size_t TOTAL_SECTORS = 19;
constexpr size_t MEDIA = 21;
constexpr size_t SECTORS_PER_FAT = 22;
constexpr size_t SECTORS_PER_TRACK = 24;
constexpr size_t HEADS = 26;
constexpr size_t HIDDEN_SECTORS = 28;
constexpr size_t LARGE_TOTAL_SECTORS = 32;
}  // namespace parameter_block

// Whether the sector has the looks of a volume's own first one.
bool HasParameterBlock(ByteView sector);

constexpr size_t PARTITION_TABLE_OFFSET = 446;
constexpr size_t PARTITION_TABLE_SIZE = 64;

// The sectors of a disk that hold a volume.
struct VolumeExtent {
  int64_t firstSector = 0;
  int64_t sectorCount = 0;
};

struct Partition {
  uint8_t type = 0;
  SectorAddress start;
  SectorAddress end;
  VolumeExtent extent;
};

// The rows of the table that are in use and make sense.
std::vector<Partition> PartitionsOf(ByteView sector);

// From cylinder and sector as the BIOS takes them in CX: the cylinder's low bits in the high byte, its two
// high bits above the six of the sector.
constexpr SectorAddress UnpackAddress(int head, uint16_t cx) {
  return {.head = head, .cylinder = (cx >> 8) + (cx & 0xC0) * 4, .sector = cx & 0x3F};
}

}  // namespace kavalon
