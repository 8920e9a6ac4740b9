/*
 * Makes a disk image look infected by moving its first sector elsewhere and putting a halting stub
 * and a recognisable text in its place. The public functions differ in where the old sector goes
 * and in how much of the first one stays. All of them change the caller's image in place, so it
 * must be large enough for the sectors they touch.
 */
#include "tools/specimens/boot_specimens.h"

#include <string_view>

#include "engine/boot/boot_cure.h"
#include "engine/boot/saved_address.h"

namespace kavalon {
namespace {

// An interrupt wakes a halted processor, so a jump leads back to the halt.
constexpr uint8_t HALT_FOR_EVER[] = {0xF4, 0xEB, 0xFD};
constexpr size_t BOOT_CODE_OFFSET = 62;
// Lies behind the stub at either code offset, with room before it for the numbers that
// InfectWithOneHalf adds at 28 and 41.
constexpr size_t PATTERN_OFFSET = 128;

// Counted from 1, as on the first track.
ByteSpan SectorOf(ByteSpan image, size_t sector) {
  return image.Sub((sector - 1) * SECTOR_SIZE, SECTOR_SIZE);
}

// What lies before and behind the code, a parameter block or a partition table, stays.
ByteSpan ReplaceFirstSector(ByteSpan image, size_t savedSector, size_t codeOffset, std::string_view pattern) {
  const ByteSpan first = SectorOf(image, 1);
  // The copy has to come first: first is a view into the image, and the lines below overwrite what
  // it shows.
  SectorOf(image, savedSector).Put(0, first);
  first.Sub(codeOffset, PARTITION_TABLE_OFFSET - codeOffset).Fill(0);
  first.Put(codeOffset, HALT_FOR_EVER);
  first.Put(PATTERN_OFFSET, AsBytes(pattern));
  return first;
}

}  // namespace

void InfectDiskette(ByteSpan image) {
  // Boot sector, two FATs, then the root directory with 16 entries to a sector. For BlankDiskette
  // this is 1 + 2 * 9 + 224 / 16 = 33, counted from 1.
  const size_t lastRootSector =
      1 + 2 * image.U16(parameter_block::SECTORS_PER_FAT) + image.U16(parameter_block::ROOT_ENTRIES) / 16;
  ReplaceFirstSector(image, lastRootSector, BOOT_CODE_OFFSET, "KVL:Test.Boot");
}

void InfectPartitionTable(ByteSpan image) {
  ReplaceFirstSector(image, SAVED_PARTITION_SECTOR, 0, "KVL:Test.Part");
}

// The end cylinder itself is not encrypted. The first must be at least 1, or the loop would also
// encrypt the sectors prepared here.
void InfectWithOneHalf(ByteSpan image, DiskGeometry geometry, int firstCylinder, int endCylinder) {
  constexpr uint16_t KEY = 0x5AC3;
  constexpr int SAVED = ONE_HALF_SAVED_SECTOR;
  const ByteSpan record = ReplaceFirstSector(image, SAVED, 0, "KVL:Test.Half");
  record.SetU8(28, SAVED);
  record.SetU16(41, firstCylinder);
  SectorOf(image, SAVED + 2).Put(64, AsBytes("one half"));
  SectorOf(image, SAVED + 4).SetU8(25, SAVED);
  SectorOf(image, SAVED + 4).SetU16(465, KEY);
  SectorOf(image, SAVED + 5).SetU16(130, endCylinder);

  const size_t cylinderSize = SECTOR_SIZE * geometry.heads * geometry.sectorsPerTrack;
  for (size_t at = firstCylinder * cylinderSize; at < endCylinder * cylinderSize; at += 2) {
    // XOR with the same key restores the word, so a cure can repeat this step.
    image.SetU16(at, image.U16(at) ^ KEY);
  }
}

}  // namespace kavalon
