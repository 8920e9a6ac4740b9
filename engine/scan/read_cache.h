// Blocks of the one open file, so that the many small reads of a scan reach the host as a few.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "engine/host.h"

namespace kavalon {

class ReadCache {
 public:
  // Forgets the blocks. Needed for each new file, and after a write.
  void Clear();
  // The count, which is short only at the end of the file; -1 for a failure.
  int32_t Read(FileOperations& files, FileHandle file, int64_t position, ByteSpan buffer);

 private:
  static constexpr int64_t BLOCK_SIZE = 4096;
  // Enough for the start of a file, the surroundings of its entry point and its end.
  static constexpr size_t BLOCK_COUNT = 8;
  static constexpr int64_t NO_BLOCK = -1;

  struct Slot {
    int64_t block = NO_BLOCK;
    size_t length = 0;
  };

  std::optional<ByteView> Block(FileOperations& files, FileHandle file, int64_t block);

  std::array<Slot, BLOCK_COUNT> slots_{};
  size_t nextSlot_ = 0;
  std::array<std::array<uint8_t, BLOCK_SIZE>, BLOCK_COUNT> bytes_{};
};

}  // namespace kavalon
