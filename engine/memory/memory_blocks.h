// DOS's chain of memory blocks. Each block has a header of one paragraph, and is named by that header's
// segment.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/host.h"

namespace kavalon {

// In the order of the chain, up to its last block or to a header that is damaged.
std::vector<uint16_t> MemoryBlocksAfterFirst(MemoryOperations& memory);

// Where a virus lives that has shortened the last block. None when the chain does not end in a last block.
std::optional<uint16_t> BeyondLastMemoryBlock(MemoryOperations& memory);

}  // namespace kavalon
