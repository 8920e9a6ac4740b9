/*
 * Checks a drive's boot sector, and for a hard disk the partition tables before it. Each sector
 * goes through CheckSector, which reads it with the given reader, matches it and starts again
 * after a cure. A failure or an interruption among the partition tables ends the scan before the
 * boot sector is read. MatchBootSector does the same matching for a sector that the caller has
 * already read.
 */
#include "engine/boot/boot_scan.h"

#include <optional>
#include <string>

#include "base/dos_path.h"
#include "base/format.h"
#include "engine/boot/disk_errors.h"
#include "engine/boot/sector_check.h"

namespace kavalon {
namespace {

constexpr int PARTITION_HEADING_ROW = 4;
constexpr int BOOT_HEADING_ROW = 5;
constexpr int CHECKED_HARD_DISKS = 2;

enum class SectorRead { READ, NO_SUCH_DISK, FAILED };
using SectorReader = SectorRead (*)(const BootCure& disk, Sector& sector);

SectorRead ReadPartitionTable(const BootCure& disk, Sector& sector) {
  const DiskStatus status =
      disk.Sectors().TryTwice(DiskCommand::READ, disk.BiosDrive(), FIRST_SECTOR, 1, sector);
  if (status == DISK_OK) return SectorRead::READ;
  // These two statuses are taken as a missing disk and print nothing, so that probing for a second
  // hard disk stays silent.
  if (status == DISK_BAD_COMMAND || status == DISK_NO_RESPONSE) return SectorRead::NO_SUCH_DISK;
  PrintAndReport(disk.engine, Format("  Disk Error: %s ", std::string(BiosDiskErrorText(status)).c_str()));
  return SectorRead::FAILED;
}

SectorRead ReadBootSector(const BootCure& disk, Sector& sector) {
  // This reader has no answer for a missing disk: any failed read is printed and ends the check as
  // FAILED.
  if (disk.ReadLogical(0, sector)) return SectorRead::READ;
  PrintAndReport(disk.engine, Format("  Disk error: %s", disk.engine.scan.cureErrorText.c_str()));
  return SectorRead::FAILED;
}

SectorCheck BootSectorCheck(const BootCure& disk) {
  return {disk, Format("Boot sector of drive %c", DriveLetter(disk.drive)), disk.drive == DRIVE_C};
}

// Reads and matches the sector for as long as a pass cures it. None when there is no such disk.
std::optional<BootScanResult> CheckSector(const BootCure& disk, SectorReader read, SectorCheck check) {
  Sector sector{};
  do {
    const SectorRead outcome = read(disk, sector);
    if (outcome == SectorRead::NO_SUCH_DISK) return std::nullopt;
    if (outcome == SectorRead::FAILED) return BootScanResult::FAILED;
    if (disk.host.IsScanCancelled()) return BootScanResult::INTERRUPTED;
  } while (check.MatchBootSector(sector).bootSectorCured);
  return BootScanResult::DONE;
}

// Each letter is a disk of its own, which was the first in the PC that it came from. So the scanned drive's
// disk is checked as the first one is, wherever it stands.
BootScanResult ScanPartitionTables(Engine& engine, DiskOperations& disks, BootOperations& host,
                                   int scannedDrive) {
  const auto checkDisk = [&](int drive) {
    const BootCure disk = {engine, disks, host, drive};
    return CheckSector(disk, ReadPartitionTable,
                       {disk, Format("Partition table of drive %c", DriveLetter(drive)),
                        drive == DRIVE_C || drive == scannedDrive});
  };

  engine.output.ShowScanHeading(PARTITION_HEADING_ROW, "*** Scanning partition table ***");
  int drive = DRIVE_C;
  for (; drive < DRIVE_C + CHECKED_HARD_DISKS; ++drive) {
    const std::optional<BootScanResult> result = checkDisk(drive);
    // The first missing disk ends the loop and leaves drive at its letter, which the test below
    // relies on.
    if (!result) break;
    if (*result != BootScanResult::DONE) return *result;
  }
  // Drives below the loop's end have been checked already. With both disks present the loop ends
  // at E, so scanning D adds nothing, while scanning E or beyond checks that disk too. A scanned
  // drive without a disk counts as DONE.
  return scannedDrive < drive ? BootScanResult::DONE : checkDisk(scannedDrive).value_or(BootScanResult::DONE);
}

}  // namespace

BootScanResult ScanBootSectorsAndPartitions(Engine& engine, DiskOperations& disks, BootOperations& host,
                                            int dosDrive) {
  if (!AllocateScanBuffer(engine)) return BootScanResult::FAILED;
  // A remote drive is left out without an error, before any sector is read.
  if (disks.IsDriveRemote(dosDrive)) return BootScanResult::DONE;

  if (!IsDisketteDrive(dosDrive)) {
    const BootScanResult result = ScanPartitionTables(engine, disks, host, dosDrive);
    if (result != BootScanResult::DONE) return result;
  }
  engine.output.ShowScanHeading(BOOT_HEADING_ROW, "*** Scanning boot sector ***");
  const BootCure disk = {engine, disks, host, dosDrive};
  return CheckSector(disk, ReadBootSector, BootSectorCheck(disk)).value_or(BootScanResult::FAILED);
}

BootPassResult MatchBootSector(Engine& engine, DiskOperations& disks, BootOperations& host, int dosDrive,
                               const Sector& sector) {
  const BootCure disk = {engine, disks, host, dosDrive};
  SectorCheck check = BootSectorCheck(disk);
  BootPassResult pass = check.MatchBootSector(sector);
  // What a cure brings back may be infected too.
  while (pass.bootSectorCured) {
    Sector restored{};
    // Without a readable sector the cure cannot be confirmed, so the virus is reported as found
    // and not cured.
    if (!disk.Read(FIRST_SECTOR, restored)) return {.bootVirusFound = true, .bootSectorCured = false};
    pass = check.MatchBootSector(restored);
    // The last pass found nothing, but the result must still tell of the virus that an earlier
    // pass found and cured.
    if (!pass.bootVirusFound) return {.bootVirusFound = true, .bootSectorCured = true};
  }
  return pass;
}

}  // namespace kavalon
