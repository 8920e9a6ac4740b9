// What the engine and the BIOS layer both say about disks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavalon {

constexpr size_t SECTOR_SIZE = 512;
using Sector = std::array<uint8_t, SECTOR_SIZE>;

// A: and B: are BIOS drives 0 and 1; C:, D:, ... are 80h, 81h, ...
constexpr int BIOS_DRIVE_OFFSET = 0x7E;
constexpr int FIRST_HARD_DISK = 0x80;
constexpr bool IsDisketteDrive(int drive) { return drive == 0 || drive == 1; }
constexpr int BiosDriveOf(int dosDrive) {
  return IsDisketteDrive(dosDrive) ? dosDrive : dosDrive + BIOS_DRIVE_OFFSET;
}
constexpr int DosDriveOf(int biosDrive) {
  return biosDrive < FIRST_HARD_DISK ? biosDrive : biosDrive - BIOS_DRIVE_OFFSET;
}

enum class DiskCommand : uint8_t {
  RESET = 0x00,
  READ = 0x02,
  WRITE = 0x03,
  VERIFY = 0x04,
  ALTERNATE_RESET = 0x0D
};

// The status of a BIOS command. An absolute read or write fails with one of these in its high byte.
using DiskStatus = uint8_t;
constexpr DiskStatus DISK_OK = 0x00;
constexpr DiskStatus DISK_BAD_COMMAND = 0x01;
constexpr DiskStatus DISK_WRITE_PROTECTED = 0x03;
constexpr DiskStatus DISK_SECTOR_NOT_FOUND = 0x04;
constexpr DiskStatus DISK_CONTROLLER_FAILURE = 0x20;
constexpr DiskStatus DISK_NO_RESPONSE = 0x80;

struct SectorAddress {
  int head = 0;
  int cylinder = 0;
  int sector = 1;  // counted from 1

  bool operator==(const SectorAddress&) const = default;
};

struct DiskGeometry {
  int cylinders = 0;
  int heads = 0;
  int sectorsPerTrack = 0;
};

// The two forms of an absolute read or write. The plain one is refused on a partition of over 32 MB.
enum class AbsoluteForm { PLAIN, LARGE_PARTITION };

}  // namespace kavalon
