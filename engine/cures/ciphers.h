// The small ciphers under which viruses keep their host's bytes. Each decodes in place and gives the same
// bytes back. A word that runs past them is completed with a zero.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

ByteSpan XorBytes(ByteSpan bytes, uint8_t key);
// The key grows by the step after each byte.
ByteSpan XorBytesStepping(ByteSpan bytes, uint8_t key, int step);
ByteSpan AddToBytes(ByteSpan bytes, uint8_t key);
ByteSpan InvertBytes(ByteSpan bytes);

// On the words at even offsets.
ByteSpan XorWords(ByteSpan bytes, uint16_t key);
ByteSpan AddToWords(ByteSpan bytes, uint16_t key);

// On the words at each of the first count byte offsets, so that a byte meets two keys: keyAt(offset).
template <typename KeyAt>
ByteSpan XorOverlappingWords(ByteSpan bytes, int count, KeyAt keyAt) {
  for (int offset = 0; offset < count; ++offset) bytes.SetU16(offset, bytes.U16(offset) ^ keyAt(offset));
  return bytes;
}
ByteSpan XorOverlappingWordsWith(ByteSpan bytes, int count, uint16_t key);

}  // namespace kavalon
