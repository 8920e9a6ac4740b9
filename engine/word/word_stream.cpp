/*
 * Turns positions in a stream into positions in the file and moves bytes sector by sector, since
 * neighbouring sectors of a stream may lie far apart in the file. Read and Write share one loop
 * and pass it different transfers.
 */
#include "engine/word/word_stream.h"

#include <algorithm>

namespace kavalon {

std::optional<int64_t> StreamLayout::StreamToFilePosition(int64_t position) const {
  if (position < 0 || position >= size) return std::nullopt;
  const auto index = static_cast<size_t>(position / sectorSize);
  if (index >= sectorPositions.size()) return std::nullopt;
  return sectorPositions[index] + position % sectorSize;
}

// The transfer gets each piece that lies in one sector: its file position, offset and length.
template <typename Transfer>
bool WordStream::TransferStreamBytes(int64_t position, size_t count, Transfer transfer) const {
  // Checked before the first piece, so a range that runs past the end transfers nothing. A sector
  // missing from the layout is noticed only when reached, after earlier pieces have gone through.
  if (position + static_cast<int64_t>(count) > layout_.size) return false;
  for (size_t done = 0; done < count;) {
    const int64_t at = position + static_cast<int64_t>(done);
    const std::optional<int64_t> filePosition = layout_.StreamToFilePosition(at);
    // With 512-byte sectors, 1000 bytes from position 500 go as 12, 512 and 476.
    const size_t piece = std::min<size_t>(count - done, layout_.sectorSize - at % layout_.sectorSize);
    if (!filePosition || !transfer(*filePosition, done, piece)) return false;
    done += piece;
  }
  return true;
}

bool WordStream::Read(int64_t position, ByteSpan bytes) const {
  return TransferStreamBytes(position, bytes.size(), [&](int64_t filePosition, size_t offset, size_t count) {
    return file_.Trace().ReadAll(filePosition, bytes.Sub(offset, count));
  });
}

void WordStream::Write(int64_t position, ByteView bytes) {
  const auto write = [&](int64_t filePosition, size_t offset, size_t count) {
    return file_.WriteAt(filePosition, bytes.Sub(offset, count));
  };
  if (!TransferStreamBytes(position, bytes.size(), write)) file_.FailAsCorrupted();
}

}  // namespace kavalon
