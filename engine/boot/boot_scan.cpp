#include "engine/boot/boot_scan.h"

#include <optional>
#include <string>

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
  if (status == DISK_BAD_COMMAND || status == DISK_NO_RESPONSE) return SectorRead::NO_SUCH_DISK;
  PrintAndReport(disk.engine, Format("  Disk Error: %s ", std::string(BiosDiskErrorText(status)).c_str()));
  return SectorRead::FAILED;
}

SectorRead ReadBootSector(const BootCure& disk, Sector& sector) {
  if (disk.ReadLogical(0, sector)) return SectorRead::READ;
  PrintAndReport(disk.engine, Format("  Disk error: %s", disk.engine.scan.cureErrorText.c_str()));
  return SectorRead::FAILED;
}

std::string BootSectorTitle(int drive) { return Format("Boot sector of drive %c", 'A' + drive); }

// Reads and matches the sector for as long as a pass cures it. None when there is no such disk.
std::optional<BootScanResult> CheckSector(const BootCure& disk, SectorReader read, const std::string& title) {
  SectorCheck check(disk, title);
  Sector sector{};
  do {
    const SectorRead outcome = read(disk, sector);
    if (outcome == SectorRead::NO_SUCH_DISK) return std::nullopt;
    if (outcome == SectorRead::FAILED) return BootScanResult::FAILED;
    if (disk.host.IsScanCancelled()) return BootScanResult::INTERRUPTED;
  } while (check.MatchBootSector(sector).bootSectorCured);
  return BootScanResult::DONE;
}

BootScanResult ScanPartitionTables(Engine& engine, DiskOperations& disks, BootOperations& host) {
  engine.output.ShowScanHeading(PARTITION_HEADING_ROW, "*** Scanning partition table ***");
  for (int index = 0; index < CHECKED_HARD_DISKS; ++index) {
    const int drive = DosDriveOf(FIRST_HARD_DISK + index);
    const std::optional<BootScanResult> result = CheckSector(
        {engine, disks, host, drive}, ReadPartitionTable, Format("Partition table of drive %c", 'A' + drive));
    if (result != BootScanResult::DONE) return result.value_or(BootScanResult::DONE);
  }
  return BootScanResult::DONE;
}

}  // namespace

BootScanResult ScanBootSectorsAndPartitions(Engine& engine, DiskOperations& disks, BootOperations& host,
                                            int dosDrive) {
  if (!AllocateScanBuffer(engine)) return BootScanResult::FAILED;
  if (disks.IsDriveRemote(dosDrive)) return BootScanResult::DONE;

  if (!IsDisketteDrive(dosDrive)) {
    const BootScanResult result = ScanPartitionTables(engine, disks, host);
    if (result != BootScanResult::DONE) return result;
  }
  engine.output.ShowScanHeading(BOOT_HEADING_ROW, "*** Scanning boot sector ***");
  return CheckSector({engine, disks, host, dosDrive}, ReadBootSector, BootSectorTitle(dosDrive))
      .value_or(BootScanResult::FAILED);
}

BootPassResult MatchBootSector(Engine& engine, DiskOperations& disks, BootOperations& host, int dosDrive,
                               const Sector& sector) {
  const BootCure disk = {engine, disks, host, dosDrive};
  SectorCheck check(disk, BootSectorTitle(dosDrive));
  BootPassResult pass = check.MatchBootSector(sector);
  // What a cure brings back may be infected too.
  while (pass.bootSectorCured) {
    Sector restored{};
    if (!disk.Read(FIRST_SECTOR, restored)) return {.bootVirusFound = true, .bootSectorCured = false};
    pass = check.MatchBootSector(restored);
    if (!pass.bootVirusFound) return {.bootVirusFound = true, .bootSectorCured = true};
  }
  return pass;
}

}  // namespace kavalon
