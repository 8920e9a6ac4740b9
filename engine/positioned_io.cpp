/*
 * Every transfer first seeks from the start of the file, and goes ahead only when the host reports
 * exactly the position asked for.
 */
#include "engine/positioned_io.h"

#include <utility>

namespace kavalon {
namespace {

bool SeekTo(FileOperations& files, FileHandle file, int64_t position) {
  // The range is tested before the cast, which would otherwise turn a large position into a
  // different one.
  return position >= 0 && position <= INT32_MAX &&
         files.HostSeekFile(file, static_cast<int32_t>(position), SeekOrigin::START) == position;
}

}  // namespace

int32_t SeekAndRead(FileOperations& files, FileHandle file, int64_t position, ByteSpan bytes) {
  return SeekTo(files, file, position) ? files.HostReadFile(file, bytes) : -1;
}

bool ReadFileAt(FileOperations& files, FileHandle file, int64_t position, ByteSpan bytes) {
  // std::cmp_equal keeps a result of -1 from matching an unsigned size.
  return bytes.empty() || std::cmp_equal(SeekAndRead(files, file, position, bytes), bytes.size());
}

bool WriteFileAt(FileOperations& files, FileHandle file, int64_t position, ByteView bytes) {
  return bytes.empty() ||
         (SeekTo(files, file, position) && std::cmp_equal(files.HostWriteFile(file, bytes), bytes.size()));
}

}  // namespace kavalon
