/*
 * Walks DOS's chain of memory blocks from the first one the host names. AllMemoryBlocks collects
 * the headers, and the two public functions either drop the first block or look past the last.
 * Each call walks the chain anew, so it sees memory as it is at that moment.
 */
#include "engine/memory/memory_blocks.h"

namespace kavalon {
namespace {

// Segments only rise and never wrap, so every walk ends.
std::optional<uint16_t> NextMemoryBlock(RealMemory memory, uint16_t block) {
  // The 1 is the header's own paragraph: a block at 0x1000 with 0x20 paragraphs is followed by
  // 0x1021. The sum has 32 bits so that passing 0xFFFF shows.
  const uint32_t next = uint32_t{block} + memory.PeekRealWord({block, block_header::PARAGRAPHS}) + 1;
  return next <= UINT16_MAX ? std::optional<uint16_t>(next) : std::nullopt;
}

std::vector<uint16_t> AllMemoryBlocks(MemoryOperations& operations) {
  const RealMemory memory = operations.HostRealMemory();
  std::vector<uint16_t> blocks;
  for (auto block = operations.FirstMemoryBlock(); block; block = NextMemoryBlock(memory, *block)) {
    const uint8_t kind = memory.PeekRealByte({*block, block_header::KIND});
    if (kind == block_header::MORE_FOLLOW || kind == block_header::LAST) blocks.push_back(*block);
    // A damaged header ends the walk without being listed.
    if (kind != block_header::MORE_FOLLOW) break;
  }
  return blocks;
}

}  // namespace

std::vector<uint16_t> MemoryBlocksAfterFirst(MemoryOperations& memory) {
  std::vector<uint16_t> blocks = AllMemoryBlocks(memory);
  if (!blocks.empty()) blocks.erase(blocks.begin());
  return blocks;
}

std::optional<uint16_t> BeyondLastMemoryBlock(MemoryOperations& memory) {
  const std::vector<uint16_t> blocks = AllMemoryBlocks(memory);
  const RealMemory real = memory.HostRealMemory();
  // The list may also have stopped at a damaged header or at the top of the address range.
  if (blocks.empty() || real.PeekRealByte({blocks.back(), block_header::KIND}) != block_header::LAST)
    return std::nullopt;
  return NextMemoryBlock(real, blocks.back());
}

}  // namespace kavalon
