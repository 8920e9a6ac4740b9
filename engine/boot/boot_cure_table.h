// From a boot cure record to the routine that carries it out.
#pragma once

#include "engine/boot/boot_cure.h"

namespace kavalon {

// True when the uninfected sector was written. An id that names no cure routine fails.
bool CureByBootRecord(const BootCure& cure, const BootCureRecord& record);

}  // namespace kavalon
