// How many entries of a volume begin at each cluster, over all its directories. Two entries that begin at one
// cluster, or one that begins inside another's chain, share clusters that the table links only once.
#pragma once

#include "platform/dos/fat/fat_store.h"

namespace kavalon {

class FatEntryStarts {
 public:
  explicit FatEntryStarts(FatStore& store) : store_(store) {}

  // Whether an entry other than the chain's own begins at one of its clusters, or the directories cannot all
  // be read to tell. Only a change asks, so the volume is counted on the first question after the table was
  // loaded, or a chain was begun or freed whole: no entry comes to begin elsewhere without one of those.
  bool AnotherBeginsIn(const Clusters& chain);

 private:
  DosError Count();
  // False at the end mark, past which the directory holds no entries.
  bool CountSlots(ByteView slots, Clusters& directories);

  FatStore& store_;
  std::vector<uint8_t> starts_;  // up to two
  DosError state_ = DosError::NONE;
  uint64_t edition_ = 0;
};

}  // namespace kavalon
