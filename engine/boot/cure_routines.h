// The cures of boot viruses that take more than the generic restore. Each is true when it has written the
// uninfected sector, and writes nothing after a read that failed. Offsets and keys are the viruses' own.
#pragma once

#include <cstddef>

#include "engine/boot/boot_cure.h"

namespace kavalon {

bool FailWithoutVaccine(const BootCure& cure);
// A diskette gets a clean boot sector; the user of a hard disk is told to run SYS.
bool CureOnlyBySys(const BootCure& cure);

// Viruses in the first sector of the volume.
bool RestoreBootSectorFromSector12(const BootCure& cure);
bool RestoreBootSectorByAddress(const BootCure& cure);
bool RestoreBootSectorByNumber(const BootCure& cure);
bool RestoreBootSectorByPointer(const BootCure& cure);

// Viruses that keep the whole first sector of the disk, plain or encrypted.
bool RestoreCopyWithDamagedCode(const BootCure& cure);
bool RestoreXoredCopy(const BootCure& cure);
bool RestoreCopyUnderFallingKey(const BootCure& cure);
bool RestoreCopyAfterRootDirectory(const BootCure& cure);
bool RestoreInvertedCopy(const BootCure& cure);
bool RestoreCopyFromSector8(const BootCure& cure);
bool RestoreCopyOnFirstCylinder(const BootCure& cure, size_t sectorOffset);

template <size_t SectorOffset>
bool RestoreCopyNamedAt(const BootCure& cure) {
  return RestoreCopyOnFirstCylinder(cure, SectorOffset);
}

// Viruses that patch the first sector and keep only the bytes that they replaced.
bool RestoreJumpAndLoader(const BootCure& cure);
bool RestoreBytesUnderRotatingKey(const BootCure& cure);
bool RestoreLeadingCode(const BootCure& cure);

}  // namespace kavalon
