/*
 * Passes the engine's disk requests on to the BIOS layer and answers two questions that take more:
 * whether a disk accepts writes, and whether a drive counts as remote. The write test depends on
 * its order: DOS is made to look at the diskette, a sector is read, and the same bytes go back to
 * the same place.
 */
#include "hosting/bios_disk_operations.h"

#include "base/dos_path.h"

namespace kavalon {
namespace {

constexpr int TOUCH_SEARCHES = 3;
constexpr int WRITE_TRIES = 2;
constexpr SectorAddress BOOT_SECTOR = {.sector = 1};
constexpr SectorAddress SPARE_TEST_SECTOR = {.sector = 5};

}  // namespace

DiskStatus BiosDiskOperations::HostBiosDisk(DiskCommand command, int biosDrive, SectorAddress address,
                                            int count, ByteSpan buffer) {
  return bios_.Disk(command, biosDrive, address, count, buffer);
}

std::optional<DiskGeometry> BiosDiskOperations::HostGetDriveParameters(int biosDrive) {
  return bios_.DriveParameters(biosDrive);
}

uint16_t BiosDiskOperations::HostAbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector,
                                              ByteSpan buffer) {
  return bios_.AbsoluteRead(dosDrive, form, firstSector, buffer);
}

uint16_t BiosDiskOperations::HostAbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector,
                                               ByteView bytes) {
  return bios_.AbsoluteWrite(dosDrive, form, firstSector, bytes);
}

bool BiosDiskOperations::LockVolume(int biosDrive) { return bios_.LockVolume(biosDrive); }

bool BiosDiskOperations::UnlockVolume(int biosDrive) { return bios_.UnlockVolume(biosDrive); }

bool BiosDiskOperations::TestDiskWritable(int dosDrive) {
  Sector sector{};
  // One buffer serves both directions, so what a write puts on the disk is what the last read
  // brought in.
  const auto transfer = [&](DiskCommand command, SectorAddress address) {
    return HostBiosDisk(command, BiosDriveOf(dosDrive), address, 1, sector) == DISK_OK;
  };

  TouchFloppy(dosDrive);
  SectorAddress address = BOOT_SECTOR;
  // An unreadable boot sector does not settle the matter: a second sector is tried, and address
  // then names the one that was read. If neither can be read, nothing is written, for the buffer
  // would not hold the disk's own bytes.
  if (!transfer(DiskCommand::READ, address)) {
    address = SPARE_TEST_SECTOR;
    if (!transfer(DiskCommand::READ, address)) return false;
  }
  TouchFloppy(dosDrive);
  // A write that fails once is tried again before the disk is reported as not writable.
  for (int tries = 0; tries < WRITE_TRIES; ++tries) {
    if (transfer(DiskCommand::WRITE, address)) return true;
  }
  return false;
}

bool BiosDiskOperations::IsDriveRemote(int dosDrive) {
  // DOS reaches a CD-ROM through the network redirector, so it counts as remote too.
  const DriveType type = dos_.TypeOfDrive(dosDrive);
  return type == DriveType::REMOTE || type == DriveType::CD_ROM;
}

void BiosDiskOperations::TouchFloppy(int dosDrive) {
  // A search that fails has put a critical error to the user, who need not see it three times.
  for (int search = 0; search < TOUCH_SEARCHES; ++search) {
    if (!dos_.Find(RootOf(dosDrive) + "*.*", ATTRIBUTE_NORMAL)) return;
  }
}

}  // namespace kavalon
