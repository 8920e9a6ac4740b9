/*
 * Finds the routine for a cure number and runs it. The table mixes two kinds: a BootCureRoutine
 * carries out a cure by itself, while a BootLocator fills in a sector that
 * RestoreOriginalBootSector then checks and writes. CureByBootRecord takes that second path for
 * the generic cure and looks up a routine for the other numbers.
 */
#include "engine/boot/boot_cure_table.h"

#include <variant>

#include "engine/boot/clean_boot_sector.h"
#include "engine/boot/cure_routines.h"
#include "engine/boot/locators.h"
#include "engine/boot/one_half.h"

namespace kavalon {
namespace {

using BootCureRoutine = bool (*)(const BootCure& cure);
using BootLocator = bool (*)(const BootCure& cure, Sector& sector);

// The function's signature decides which alternative the variant holds, and so from which of the
// two paths the entry can be used.
struct BootCureEntry {
  uint16_t id;
  std::variant<BootCureRoutine, BootLocator> routine;
};

// Locate takes head, cylinder and sector; LocatePacked the offsets of the head and of the BIOS's CX.
constexpr BootCureEntry BootCureTable[] = {
    {0, FailWithoutVaccine},
    {1, FailWithoutVaccine},
    {2, RestoreCopyWithDamagedCode},
    {3, RestoreBootSectorFromSector12},
    {4, RestoreBootSectorByAddress},
    {5, RestoreBootSectorByNumber},
    {6, &Locate<ByteAt(6), ByteAt(8), ByteAt(7)>},
    {7, &Locate<Fixed(0), ByteAt(30), ByteAt(31, +7)>},
    {8, &Locate<Fixed(1), Fixed(0), ByteAt(14)>},
    {9, &Locate<ByteAt(6), ByteAt(5), ByteAt(4)>},
    {10, RebuildMasterBootRecord},
    {11, &LocatePacked<45, 42>},
    {12, &Locate<ByteAt(39), ByteAt(40), Fixed(6)>},
    {13, &Locate<Fixed(1), ByteAt(9), ByteAt(8)>},
    {14, &Locate<Fixed(0), ByteAt(9), ByteAt(8)>},
    {15, &Locate<Fixed(1), ByteAt(64), Fixed(5)>},
    {16, CureOneHalfHardDisk},
    {17, BuildCleanBootSector},
    {18, &Locate<ByteAt(110), ByteAt(109), ByteAt(108)>},
    {19, RestoreXoredCopy},
    {20, RestoreJumpAndLoader},
    {21, RestoreBytesUnderRotatingKey},
    {22, &LocatePacked<80, 77, +2>},
    {23, RestoreBootSectorByPointer},
    {24, RestoreCopyUnderFallingKey},
    {25, &Locate<ByteAt(176), ByteAt(4), ByteAt(171, -1)>},
    {26, RestoreLeadingCode},
    {27, LocateLastSector},
    {28, RestoreCopyAfterRootDirectory},
    {29, &RestoreCopyNamedAt<12>},
    {30, &RestoreCopyNamedAt<367>},
    {31, CureOnlyBySys},
    {32, RestoreInvertedCopy},
    {33, RestoreCopyFromSector8},
    {34, LocateByFatSize},
    {35, LocateByFatSize},
    {36, &Locate<ByteAt(445), ByteAt(444), ByteAt(443)>},
};

// The virus of this boot record changes the partition table, so the saved one is meant to differ.
constexpr uint16_t RECORD_WITH_OWN_PARTITION_TABLE = 85;

const BootCureEntry* FindBootCureRoutine(const HostProfile& profile, uint16_t id) {
  for (const BootCureEntry& entry : BootCureTable) {
    // The profile can end the table early: with a lastBootCureId of 30, number 31 is not found
    // although it has an entry.
    if (entry.id == id && id <= profile.lastBootCureId) return &entry;
  }
  return nullptr;
}

bool RestoreOriginalBootSector(const BootCure& cure, const BootCureRecord& record) {
  const BootSectorLocator& locator = cure.IsDiskette() ? record.diskette : record.hardDisk;
  Sector sector{};
  // This sector is either the saved original itself or the starting point from which the locator
  // works on.
  if (!cure.Read({.head = locator.head, .cylinder = locator.cylinder, .sector = locator.sector}, sector)) {
    return false;
  }
  // A number without an entry is no failure here, unlike in CureByBootRecord: the sector just read
  // is then used as it is. An entry that holds a BootCureRoutine does fail.
  if (const BootCureEntry* entry = FindBootCureRoutine(cure.engine.profile, locator.locatorId)) {
    const BootLocator* locate = std::get_if<BootLocator>(&entry->routine);
    if (locate == nullptr || !(*locate)(cure, sector)) return false;
  }
  const bool anyTable = cure.IsDiskette() || record.recordIndex == RECORD_WITH_OWN_PARTITION_TABLE;
  // On a hard disk, a saved copy with another partition table would replace the current layout.
  // The comparison therefore runs before the write, and a mismatch leaves the disk untouched.
  return (anyTable || cure.IsPartitionTableUnchanged(sector)) && cure.WriteBack(sector);
}

}  // namespace

bool CureByBootRecord(const BootCure& cure, const BootCureRecord& record) {
  if (record.bootCureId == GENERIC_BOOT_CURE) return RestoreOriginalBootSector(cure, record);
  const BootCureEntry* entry = FindBootCureRoutine(cure.engine.profile, record.bootCureId);
  // The pointer is null for an unknown number and also for an entry that holds a locator, and both
  // make the cure fail.
  const BootCureRoutine* routine = entry != nullptr ? std::get_if<BootCureRoutine>(&entry->routine) : nullptr;
  return routine != nullptr && (*routine)(cure);
}

}  // namespace kavalon
