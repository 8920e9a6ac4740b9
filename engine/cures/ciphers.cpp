/*
 * Undoes byte and word ciphers in place, with sums that wrap at the width of the unit, so that
 * adding 0xFF to a byte takes one from it.
 */
#include "engine/cures/ciphers.h"

namespace kavalon {

ByteSpan XorBytes(ByteSpan bytes, uint8_t key) { return XorBytesStepping(bytes, key, 0); }

ByteSpan XorBytesStepping(ByteSpan bytes, uint8_t key, int step) {
  for (uint8_t& byte : bytes) {
    byte ^= key;
    // Wraps at 256: after 0xFE, a step of 3 gives 0x01.
    key += step;
  }
  return bytes;
}

ByteSpan AddToBytes(ByteSpan bytes, uint8_t key) {
  for (uint8_t& byte : bytes) byte += key;
  return bytes;
}

ByteSpan InvertBytes(ByteSpan bytes) { return XorBytes(bytes, 0xFF); }

ByteSpan XorWords(ByteSpan bytes, uint16_t key) {
  for (size_t offset = 0; offset < bytes.size(); offset += 2) bytes.SetU16(offset, bytes.U16(offset) ^ key);
  return bytes;
}

ByteSpan AddToWords(ByteSpan bytes, uint16_t key) {
  for (size_t offset = 0; offset < bytes.size(); offset += 2) bytes.SetU16(offset, bytes.U16(offset) + key);
  return bytes;
}

// Bytes 0 to count are touched, and the inner ones twice, once by each half of the key. With
// 0x2121 these come out unchanged, and the two end bytes do not.
ByteSpan XorOverlappingWordsWith(ByteSpan bytes, int count, uint16_t key) {
  return XorOverlappingWords(bytes, count, [key](int) { return key; });
}

}  // namespace kavalon
