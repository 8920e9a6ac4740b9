// The check of partition tables and boot sectors. The boot tables must be loaded (LoadBootVirusTables).
#pragma once

#include "base/disk_types.h"
#include "engine/boot/boot_host.h"
#include "engine/engine.h"

namespace kavalon {

enum class BootScanResult {
  DONE,         // every sector was checked, whatever was found in it
  INTERRUPTED,  // the user cancelled; the remaining sectors were not checked
  FAILED,       // a disk error or no memory, which the user has been told of
};

// For a hard disk the partition tables of the first two disks and its own, then for any drive its boot
// sector. Each is checked again after every cure. A remote drive is not checked.
BootScanResult ScanBootSectorsAndPartitions(Engine& engine, DiskOperations& disks, BootOperations& host,
                                            int dosDrive);

struct BootPassResult {
  bool bootVirusFound = false;
  bool bootSectorCured = false;
};

// Checks a disk's first sector, which the caller has read: reports each virus in it and asks to cure. It
// counts as cured only when it was read again and found clean. The last find is left in
// ScanState::currentVirusName, and the reason why its cure failed in ScanState::cureErrorText.
BootPassResult MatchBootSector(Engine& engine, DiskOperations& disks, BootOperations& host, int dosDrive,
                               const Sector& sector);

}  // namespace kavalon
