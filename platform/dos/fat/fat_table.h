// The file allocation table: which clusters are free, and how the others are chained.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos/fat/fat_layout.h"
#include "platform/dos/result.h"

namespace kavalon {

using Clusters = std::vector<Cluster>;

struct Chain {
  Clusters clusters;    // each once, as far as they can be followed
  bool isSound = true;  // it neither loops nor leaves the disk
};

class FatTable {
 public:
  FatTable(DiskImage& image, const FatLayout& layout) : image_(image), layout_(layout) {}

  DosError Load();
  // Goes up with every load and change.
  uint64_t Edition() const { return edition_; }
  // Goes up when a chain may have gained or lost its first cluster: at every load, and when a chain is begun
  // or freed whole. Growing or cutting a chain leaves it, so that what depends on where chains begin is not
  // counted again for every cluster that a file grows by.
  uint64_t StartsEdition() const { return startsEdition_; }

  Chain Follow(Cluster first) const;
  // NO_CLUSTER where the chain ends or leaves the disk.
  Cluster Next(Cluster cluster) const;
  // Whether another chain runs into this one, which then holds clusters of another file: some cluster links
  // to its first, or two link to one of the others.
  bool IsMetByAnother(const Clusters& chain) const;
  size_t FreeCount() const;
  // They stay free until they are appended.
  Result<Clusters> FindFree(size_t count);

  // These change every copy on the disk, or none. The last cluster may be NO_CLUSTER.
  DosError Append(Cluster last, std::span<const Cluster> more);
  DosError Release(Cluster newLast, std::span<const Cluster> freed);

 private:
  struct Change {
    Cluster cluster;
    uint16_t value;
  };

  size_t OffsetOf(Cluster cluster) const { return cluster * layout_.entryBits / 8; }
  uint16_t EndMark() const { return (1 << layout_.entryBits) - 1; }
  uint16_t Get(Cluster cluster) const;
  void Set(Cluster cluster, uint16_t value);
  DosError Apply(const std::vector<Change>& changes);
  DosError WriteCopies(size_t offset, ByteView bytes);

  DiskImage& image_;
  const FatLayout& layout_;
  Bytes bytes_;
  // How many clusters link to each. Counted on the first question after a load, then kept by every change.
  mutable std::vector<uint16_t> links_;
  mutable bool linksCounted_ = false;
  Cluster lowestFree_ = FIRST_CLUSTER;  // none below it is
  uint64_t edition_ = 0;
  uint64_t startsEdition_ = 0;
};

}  // namespace kavalon
