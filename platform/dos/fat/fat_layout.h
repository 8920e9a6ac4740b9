// Where the parts of a FAT12 or FAT16 volume lie in its image.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios/disk_image.h"

namespace kavalon {

using Cluster = uint16_t;
// Also stands for the root directory.
constexpr Cluster NO_CLUSTER = 0;
constexpr Cluster FIRST_CLUSTER = 2;

// Offsets count bytes from the start of the image.
struct FatLayout {
  // None when neither the boot sector nor a diskette's media byte makes sense.
  static std::optional<FatLayout> Of(DiskImage& image);

  int64_t ClusterOffset(Cluster cluster) const {
    return dataOffset + (cluster - FIRST_CLUSTER) * clusterLength;
  }
  size_t ClustersFor(int64_t length) const { return (length + clusterLength - 1) / clusterLength; }

  int64_t tableOffset = 0;
  int64_t tableLength = 0;
  int tableCount = 0;
  int entryBits = 0;
  int64_t rootOffset = 0;
  int64_t rootLength = 0;
  int64_t dataOffset = 0;
  int64_t clusterLength = 0;
  int clusterEnd = 0;  // the number after the last cluster's
  int presentEnd = 0;  // lower where the image or the partition is shorter than the volume
};

}  // namespace kavalon
