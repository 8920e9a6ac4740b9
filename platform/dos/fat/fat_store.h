// A volume's table and clusters, below its directories and files.
#pragma once

#include "platform/dos/fat/fat_table.h"

namespace kavalon {

struct FatStore {
  explicit FatStore(DiskImage& disk) : image(disk), table(disk, layout) {}

  // The position counts from the start of the first of the clusters. INVALID_DATA where they end too soon.
  DosError Read(const Clusters& clusters, int64_t position, ByteSpan buffer) const;
  DosError Write(const Clusters& clusters, int64_t position, ByteView bytes) const;
  DosError WriteZeros(const Clusters& clusters, int64_t position, int64_t end) const;

  DiskImage& image;
  FatLayout layout;
  FatTable table;
};

}  // namespace kavalon
