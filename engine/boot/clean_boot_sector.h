// A new boot sector for a diskette whose own is lost: the standard parameter block of its format in front
// of the data file's boot code.
#pragma once

#include "engine/boot/boot_cure.h"

namespace kavalon {

// Writes nothing to a hard disk, or to a diskette that has none of the seven standard formats.
bool BuildCleanBootSector(const BootCure& cure);

}  // namespace kavalon
