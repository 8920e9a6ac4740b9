/*
 * Plain and masked searches that return nothing when there is no match; FindBytes gives the offset
 * of the first matching byte, the masked ones that of the last.
 */
#include "engine/cures/byte_search.h"

#include <algorithm>

namespace kavalon {

std::optional<size_t> FindBytes(ByteView buffer, ByteView pattern) {
  const uint8_t* match = std::search(buffer.begin(), buffer.end(), pattern.begin(), pattern.end());
  // std::search finds an empty pattern at the very beginning, which must not count as a match.
  if (pattern.empty() || match == buffer.end()) return std::nullopt;
  return match - buffer.begin();
}

std::optional<size_t> FindMaskedBytes(ByteView buffer, ByteView pattern, ByteView mask) {
  size_t matched = 0;
  for (size_t at = 0; at < buffer.size(); ++at) {
    const auto fits = [&] { return (buffer.U8(at) | mask.U8(matched)) == pattern.U8(matched); };
    // The lambda reads the current count, so the byte that broke a match is tested again as a
    // first byte.
    if (!fits()) matched = 0;
    if (fits() && ++matched == pattern.size()) return at;
  }
  return std::nullopt;
}

std::optional<size_t> FindMaskedPattern(ByteView buffer, ByteView pattern, ByteView mask) {
  constexpr uint8_t ANY_BYTE = 0xFF;
  if (pattern.size() < 2) return std::nullopt;
  for (size_t at = 0; buffer.Has(at, pattern.size()); ++at) {
    size_t i = 0;
    while (i < pattern.size() && (buffer.U8(at + i) == pattern.U8(i) || (i > 0 && mask.U8(i) == ANY_BYTE)))
      ++i;
    if (i == pattern.size()) return at + i - 1;
  }
  return std::nullopt;
}

}  // namespace kavalon
