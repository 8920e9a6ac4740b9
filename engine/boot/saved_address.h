// Where a boot virus keeps the sector that it replaced, told by the bytes of its own sector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/boot_record.h"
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

// The address of a sector that is counted from 0.
constexpr SectorAddress AddressOfSector(int number, int sectorsPerTrack, int heads) {
  const int track = number / sectorsPerTrack;
  return {.head = track % heads, .cylinder = track / heads, .sector = number % sectorsPerTrack + 1};
}

}  // namespace kavalon
