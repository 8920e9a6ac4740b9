// One cure of one disk: what every boot cure routine works with. A read or write that fails leaves its text
// in the engine's cureErrorText, and one that succeeds clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/boot_record.h"
#include "base/bytes.h"
#include "base/disk_types.h"
#include "engine/boot/boot_host.h"
#include "engine/boot/sector_layer.h"
#include "engine/engine.h"

namespace kavalon {

// A diskette's boot sector, or a hard disk's master boot record.
constexpr SectorAddress FIRST_SECTOR = {.head = 0, .cylinder = 0, .sector = 1};
constexpr SectorAddress OnFirstTrack(int sector) { return {.head = 0, .cylinder = 0, .sector = sector}; }

// Some routines take the first byte of the 55 AA behind the partition table for a part of it.
constexpr size_t PARTITION_TABLE_AND_MARK_SIZE = PARTITION_TABLE_SIZE + 1;

constexpr std::string_view INVALID_PARTITION_TABLE_TEXT = "Error : Partition table is invalid.";
constexpr std::string_view INVALID_DISK_FORMAT_TEXT = "Invalid disk format.";

struct BootCure {
  Engine& engine;
  DiskOperations& disks;
  BootOperations& host;
  int drive;                  // numbered as by DOS, also when the partition table is meant
  Sector bootSectorBuffer{};  // the sector in which the virus was found

  bool IsDiskette() const { return IsDisketteDrive(drive); }
  int BiosDrive() const { return BiosDriveOf(drive); }
  SectorLayer Sectors() const { return {disks, engine.guard, engine.settings.volumeLockingEnabled}; }

  // As many sectors as the buffer holds.
  bool Read(SectorAddress address, ByteSpan sectors) const;
  bool Write(SectorAddress address, ByteSpan sectors) const;
  bool Verify(SectorAddress address) const;
  bool ReadLogical(uint32_t logicalSector, Sector& sector) const;
  // Its failure shows in the read that follows.
  void ResetDrive() const;

  // Make the sector the disk's first, and its volume's first. The way to it led through bytes of the
  // infected sector, so it can be anything: a hard disk takes none that does not end in 55 AA, and one
  // without partitions none that lacks a parameter block.
  bool WriteBack(Sector sector) const;
  bool WriteBackLogical(const Sector& sector) const;

  // Whether the sector's partition table is that of the disk's master boot record.
  bool IsPartitionTableUnchanged(const Sector& sector) const;

  // Always false.
  bool Fail(std::string_view errorText) const;
};

}  // namespace kavalon
