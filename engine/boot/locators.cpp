/*
 * Finds or rebuilds the uninfected sector for the generic restore, leaving it in the caller's
 * buffer and writing nothing to the disk.
 */
#include "engine/boot/locators.h"

#include "engine/boot/disk_probe.h"

namespace kavalon {

bool RebuildMasterBootRecord(const BootCure& cure, Sector& sector) {
  Sector rebuilt = cure.engine.data.BootTables().masterBootRecord;
  // The table must be taken over before the buffer that holds it is replaced.
  ByteSpan(rebuilt).Put(PARTITION_TABLE_OFFSET,
                        ByteView(sector).Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_AND_MARK_SIZE));
  sector = rebuilt;
  return true;
}

bool LocateLastSector(const BootCure& cure, Sector& sector) {
  const int sectorsPerTrack = cure.IsDiskette() ? CountSectorsPerTrack(cure) : 0;
  if (sectorsPerTrack == 0) return false;
  // The virus takes every diskette of nine sectors for one of 40 tracks.
  return cure.Read({.head = 1, .cylinder = sectorsPerTrack == 9 ? 39 : 79, .sector = sectorsPerTrack},
                   sector);
}

bool LocateByFatSize(const BootCure& cure, Sector& sector) {
  const uint8_t sectorsPerFat = sector[parameter_block::SECTORS_PER_FAT];
  // On a 1.44 MB diskette a FAT has 9 sectors, which gives 14. Counted from 0 that is sector 18 +
  // 14 - 1 = 31, in a root directory that ends at 32.
  const int number = sectorsPerFat < 3 ? 3 : sectorsPerFat < 7 ? 5 : 14;
  return cure.Read({.head = 1, .cylinder = 0, .sector = number}, sector);
}

}  // namespace kavalon
