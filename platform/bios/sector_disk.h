// A disk as a row of sectors, below the BIOS's commands. Safe on any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "base/boot_record.h"
#include "base/bytes.h"
#include "base/disk_types.h"

namespace kavalon {

class SectorDisk {
 public:
  virtual ~SectorDisk() = default;

  virtual DiskGeometry Geometry() = 0;
  virtual std::optional<VolumeExtent> Extent() = 0;

  // Whole sectors. What is written is on the disk when the call returns.
  virtual DiskStatus ReadSectors(int64_t first, ByteSpan buffer) = 0;
  virtual DiskStatus WriteSectors(int64_t first, ByteView bytes) = 0;

  // Against other processes. Locks nest.
  virtual bool Lock() = 0;
  virtual bool Unlock() = 0;
};

}  // namespace kavalon
