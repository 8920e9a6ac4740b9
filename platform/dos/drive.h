// A drive of the machine, as all of its programs and threads share it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/dos_path.h"
#include "platform/bios/sector_disk.h"
#include "platform/dos/undo/drive_undo.h"
#include "platform/dos/volume.h"
#include "platform/machine/claim.h"

namespace kavalon {

struct Drive {
  DriveType type = DriveType::ABSENT;
  std::unique_ptr<SectorDisk> disk;
  std::function<std::unique_ptr<Volume>()> newVolume;
  // Goes up with every write that this process makes to the drive, so that read buffers can follow.
  std::atomic<uint64_t> writeCount = 0;
  // Where changes to the drive keep their undo records. Null where they keep none.
  std::unique_ptr<DriveUndo> undo;
  // Holds a name on this drive among all the programs of the machine, the same by whichever letter they see
  // the drive. Null where nothing can be held.
  std::function<Claim(std::string_view name)> hold;
};

class DriveTable {
 public:
  Drive& operator[](int drive) { return drives_.at(drive); }
  // Null for an absent drive and for any number that is no drive's.
  Drive* Find(int drive) {
    return drive >= 0 && drive < DRIVE_COUNT && drives_[drive].type != DriveType::ABSENT ? &drives_[drive]
                                                                                         : nullptr;
  }

 private:
  std::array<Drive, DRIVE_COUNT> drives_;
};

}  // namespace kavalon
