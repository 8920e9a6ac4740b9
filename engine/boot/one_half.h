// The cure of a hard disk that One-Half has encrypted cylinder by cylinder.
#pragma once

#include "engine/boot/boot_cure.h"

namespace kavalon {

// Asks, decrypts and puts the saved master boot record back. Wherever it is stopped, by a disk error or a
// power-off, the infected record is still in place and the next call goes on from there.
bool CureOneHalfHardDisk(const BootCure& cure);

}  // namespace kavalon
