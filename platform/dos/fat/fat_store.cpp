#include "platform/dos/fat/fat_store.h"

#include <algorithm>

namespace kavalon {
namespace {

constexpr int64_t ZEROS_AT_ONCE = 64 * 1024;

// Hands each run of neighbouring clusters to the transfer: its offset in the image, and its part of the
// bytes.
template <typename View, typename Transfer>
DosError ForEachRun(const FatLayout& layout, const Clusters& clusters, int64_t position, View bytes,
                    const Transfer& transfer) {
  const size_t end = layout.ClustersFor(position + bytes.size());
  if (!bytes.empty() && end > clusters.size()) return DosError::INVALID_DATA;
  while (!bytes.empty()) {
    const size_t first = position / layout.clusterLength;
    size_t next = first + 1;
    while (next < end && clusters[next] == clusters[next - 1] + 1) ++next;
    const View part = bytes.Sub(0, next * layout.clusterLength - position);
    const DosError error =
        transfer(layout.ClusterOffset(clusters[first]) + position % layout.clusterLength, part);
    if (Failed(error)) return error;
    position += part.size();
    bytes = bytes.Sub(part.size());
  }
  return DosError::NONE;
}

}  // namespace

DosError FatStore::Read(const Clusters& clusters, int64_t position, ByteSpan buffer) const {
  return ForEachRun(layout, clusters, position, buffer,
                    [this](int64_t offset, ByteSpan part) { return image.Read(offset, part); });
}

DosError FatStore::Write(const Clusters& clusters, int64_t position, ByteView bytes) const {
  return ForEachRun(layout, clusters, position, bytes,
                    [this](int64_t offset, ByteView part) { return image.Write(offset, part); });
}

DosError FatStore::WriteZeros(const Clusters& clusters, int64_t position, int64_t end) const {
  const Bytes zeros(std::clamp<int64_t>(end - position, 0, ZEROS_AT_ONCE));
  for (; position < end; position += ZEROS_AT_ONCE) {
    if (const DosError error = Write(clusters, position, ByteView(zeros).Sub(0, end - position));
        Failed(error))
      return error;
  }
  return DosError::NONE;
}

}  // namespace kavalon
