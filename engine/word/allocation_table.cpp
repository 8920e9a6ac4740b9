#include "engine/word/allocation_table.h"

namespace kavalon {
namespace {

constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFE;

}  // namespace

uint32_t AllocationTable::ReadAllocationEntry(uint32_t sector) const {
  return ByteView(entries_).U32(sector * sizeof(uint32_t));
}

uint32_t AllocationTable::NextStreamSector(uint32_t sector, ZeroEntry zero) const {
  const uint32_t entry = ReadAllocationEntry(sector);
  return entry == 0 && zero == ZeroEntry::FOLLOWING_SECTOR ? sector + 1 : entry;
}

SectorChain AllocationTable::Walk(uint32_t start, ZeroEntry zero) const {
  SectorChain chain;
  std::vector<bool> met(EntryCount());
  for (uint32_t sector = start; sector < met.size() && !met[sector];
       sector = NextStreamSector(sector, zero)) {
    met[sector] = true;
    chain.push_back(sector);
  }
  return chain;
}

// An entry left at 0 stands for the sector that follows in the file. But a fragmented stream may really
// pass through sector 0, and its neighbour is then another stream's: a chain that is whole as it stands wins.
SectorChain AllocationTable::FollowChain(uint32_t start, std::optional<size_t> expectedLength) const {
  const SectorChain chain = Walk(start, ZeroEntry::SECTOR_ZERO);
  const bool whole = !chain.empty() && ReadAllocationEntry(chain.back()) == END_OF_CHAIN &&
                     chain.size() == expectedLength.value_or(chain.size());
  return whole ? chain : Walk(start, ZeroEntry::FOLLOWING_SECTOR);
}

}  // namespace kavalon
