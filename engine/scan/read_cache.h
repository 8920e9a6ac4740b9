// Blocks of the one open file, so that the many small reads of a scan reach the host as a few.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "engine/host.h"

namespace kavalon {

class ReadCache {
 public:
  // Forgets the blocks. Needed for each new file, and after a write.
  void Clear();
  // The count, which is short only at the end of the file; -1 for a failure or a position before the start.
  int32_t Read(FileOperations& files, FileHandle file, int64_t position, ByteSpan buffer);

 private:
  static constexpr int32_t BLOCK_SIZE = 1024;
  static constexpr size_t BLOCK_COUNT = 32;
  static constexpr int32_t NO_BLOCK = -1;

  struct Slot {
    int32_t block = NO_BLOCK;
    int32_t length = 0;
  };

  std::array<Slot, BLOCK_COUNT> slots_{};
  std::array<uint8_t, BLOCK_SIZE * BLOCK_COUNT> bytes_{};
};

}  // namespace kavalon
