// A compound file's FAT or mini-FAT: for each sector, the one that follows it in its stream.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

using SectorChain = std::vector<uint32_t>;

class AllocationTable {
 public:
  explicit AllocationTable(Bytes entries) : entries_(std::move(entries)) {}

  // The sectors of a stream in order, up to its end or to the first damage. None occurs twice. Give the
  // number of sectors where a directory entry tells it.
  SectorChain FollowChain(uint32_t start, std::optional<size_t> expectedLength = std::nullopt) const;

 private:
  enum class ZeroEntry { SECTOR_ZERO, FOLLOWING_SECTOR };

  size_t EntryCount() const { return entries_.size() / sizeof(uint32_t); }
  uint32_t ReadAllocationEntry(uint32_t sector) const;
  uint32_t NextStreamSector(uint32_t sector, ZeroEntry zero) const;
  SectorChain Walk(uint32_t start, ZeroEntry zero) const;

  Bytes entries_;
};

}  // namespace kavalon
