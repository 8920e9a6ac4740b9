// Where a boot virus keeps the sector that it replaced, told by the bytes of its own sector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

// One number of an address: a constant, plus a byte of the infected sector unless the offset lies outside it.
struct AddressField {
  size_t offset;
  int constant;

  constexpr int In(ByteView sector) const { return sector.U8(offset) + constant; }
};

constexpr AddressField Fixed(int value) { return {ByteView::ALL, value}; }
constexpr AddressField ByteAt(size_t offset, int addend = 0) { return {offset, addend}; }

struct SavedAddress {
  AddressField head;
  AddressField cylinder;
  AddressField sector;

  constexpr SectorAddress In(ByteView infected) const {
    return {.head = head.In(infected), .cylinder = cylinder.In(infected), .sector = sector.In(infected)};
  }
};

// For a virus that keeps cylinder and sector as the BIOS takes them in CX: the cylinder's low bits in the
// high byte, its two high bits above the six of the sector.
constexpr SectorAddress UnpackAddress(int head, uint16_t cx) {
  return {.head = head, .cylinder = (cx >> 8) + (cx & 0xC0) * 4, .sector = cx & 0x3F};
}

// The fields of a boot sector's parameter block.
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
}  // namespace parameter_block

// The address of a sector that is counted from 0.
constexpr SectorAddress AddressOfSector(int number, int sectorsPerTrack, int heads) {
  const int track = number / sectorsPerTrack;
  return {.head = track % heads, .cylinder = track / heads, .sector = number % sectorsPerTrack + 1};
}

}  // namespace kavalon
