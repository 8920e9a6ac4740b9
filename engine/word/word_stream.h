// Reads and overwrites one stream of a compound file by stream position. No transfer leaves the stream.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/cures/file_repair.h"

namespace kavalon {

// Where a stream's bytes lie in the file.
struct StreamLayout {
  int64_t size = 0;
  int64_t sectorSize = 1;
  std::vector<int64_t> sectorPositions;  // too few for the size when the stream's chain is damaged

  std::optional<int64_t> StreamToFilePosition(int64_t position) const;

  bool operator==(const StreamLayout&) const = default;
};

class WordStream {
 public:
  WordStream(FileRepair& file, StreamLayout layout) : file_(file), layout_(std::move(layout)) {}

  const StreamLayout& Layout() const { return layout_; }

  // A failure here is the caller's to judge.
  bool Read(int64_t position, ByteSpan bytes) const;
  template <size_t N>
  std::optional<std::array<uint8_t, N>> BytesAt(int64_t position) const {
    std::array<uint8_t, N> bytes;
    if (!Read(position, bytes)) return std::nullopt;
    return bytes;
  }

  // Noted like any write of the repair, which fails when the bytes do not all lie in the stream.
  void Write(int64_t position, ByteView bytes);
  void ZeroFill(int64_t position, size_t count) { Write(position, Bytes(count)); }

 private:
  template <typename Transfer>
  bool TransferStreamBytes(int64_t position, size_t count, Transfer transfer) const;

  FileRepair& file_;
  StreamLayout layout_;
};

}  // namespace kavalon
