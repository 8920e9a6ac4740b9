/*
 * Serves reads from 4096-byte blocks: Read cuts a request at the block borders, and Block finds
 * each block or loads it, replacing the slots in turn.
 */
#include "engine/scan/read_cache.h"

#include <cstring>

#include "engine/positioned_io.h"

namespace kavalon {

void ReadCache::Clear() {
  slots_ = {};
  nextSlot_ = 0;
}

std::optional<ByteView> ReadCache::Block(FileOperations& files, FileHandle file, int64_t block) {
  for (size_t i = 0; i < BLOCK_COUNT; ++i) {
    if (slots_[i].block == block) return ByteView(bytes_[i].data(), slots_[i].length);
  }
  const size_t i = nextSlot_;
  nextSlot_ = (i + 1) % BLOCK_COUNT;
  // Emptied before the read, so that a failed one can't leave the old block number on overwritten
  // bytes.
  slots_[i] = {};
  const int32_t count = SeekAndRead(files, file, block * BLOCK_SIZE, bytes_[i]);
  if (count < 0) return std::nullopt;
  slots_[i] = {block, static_cast<size_t>(count)};
  return ByteView(bytes_[i].data(), count);
}

int32_t ReadCache::Read(FileOperations& files, FileHandle file, int64_t position, ByteSpan buffer) {
  int32_t done = 0;
  while (static_cast<size_t>(done) < buffer.size()) {
    const int64_t at = position + done;
    const std::optional<ByteView> block = Block(files, file, at / BLOCK_SIZE);
    if (!block) return -1;
    // Position 5000 lies in block 1 at offset 904, so this piece has at most 3192 bytes.
    const ByteView piece = block->Sub(at % BLOCK_SIZE, buffer.size() - done);
    if (piece.empty()) break;
    std::memcpy(buffer.data() + done, piece.data(), piece.size());
    done += static_cast<int32_t>(piece.size());
  }
  return done;
}

}  // namespace kavalon
