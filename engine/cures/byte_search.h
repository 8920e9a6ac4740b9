// Searches of a buffer for a pattern. A mask has as many bytes as its pattern.
#pragma once

#include <optional>

#include "base/bytes.h"

namespace kavalon {

// The offset of the first match.
std::optional<size_t> FindBytes(ByteView buffer, ByteView pattern);

// A byte matches when, ORed with the mask's, it equals the pattern's. One pass without back-tracking, so a
// match that begins inside a failed one is missed. The offset of the match's last byte.
std::optional<size_t> FindMaskedBytes(ByteView buffer, ByteView pattern, ByteView mask);

// After the first byte, which is exact, a mask byte FFh lets any byte pass. The offset of the match's last
// byte. A pattern of one byte never matches.
std::optional<size_t> FindMaskedPattern(ByteView buffer, ByteView pattern, ByteView mask);

}  // namespace kavalon
