// The locators of the generic restore. Each is given the sector that the boot cure record names, as a rule
// the infected one, and replaces it with the uninfected sector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/boot/boot_cure.h"
#include "engine/boot/saved_address.h"

namespace kavalon {

template <AddressField Head, AddressField Cylinder, AddressField SectorNumber>
bool Locate(const BootCure& cure, Sector& sector) {
  return cure.Read(SavedAddress{Head, Cylinder, SectorNumber}.In(sector), sector);
}

template <size_t HeadOffset, size_t PackedOffset, int Addend = 0>
bool LocatePacked(const BootCure& cure, Sector& sector) {
  const auto packed = static_cast<uint16_t>(ByteView(sector).U16(PackedOffset) + Addend);
  return cure.Read(UnpackAddress(sector[HeadOffset], packed), sector);
}

// For a virus that saves nothing: our own code around the partition table that it left.
bool RebuildMasterBootRecord(const BootCure& cure, Sector& sector);
// Diskettes only.
bool LocateLastSector(const BootCure& cure, Sector& sector);
// Near the end of the root directory, which the virus works out from the size of a FAT.
bool LocateByFatSize(const BootCure& cure, Sector& sector);

}  // namespace kavalon
