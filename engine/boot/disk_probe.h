// A disk's geometry found by trying its sectors, since an infected boot sector cannot be asked.
#pragma once

#include "engine/boot/boot_cure.h"

namespace kavalon {

// 7 when there are fewer than 8, and 0 when the track seems to have no end.
int CountSectorsPerTrack(const BootCure& cure);
// 0 when no head answers, or every one does.
int CountDiskHeads(const BootCure& cure);

}  // namespace kavalon
