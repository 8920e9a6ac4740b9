// The one-byte operations from which polymorphic viruses pick their cipher.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

enum ByteOperation : uint8_t {
  BYTE_XOR = 1,
  BYTE_SUBTRACT = 2,
  BYTE_ADD = 3,
  BYTE_NOT = 4,
  BYTE_NEGATE = 5,
  BYTE_ROTATE_LEFT_1 = 6,  // and so on, one bit further with each code
  BYTE_ROTATE_LEFT_7 = 12,
};

// Any other code leaves the byte as it is.
constexpr uint8_t ApplyByteOperation(int code, uint8_t byte, uint8_t key) {
  switch (code) {
    case BYTE_XOR: return byte ^ key;
    case BYTE_SUBTRACT: return byte - key;
    case BYTE_ADD: return byte + key;
    case BYTE_NOT: return ~byte;
    case BYTE_NEGATE: return -byte;
    default:
      if (code < BYTE_ROTATE_LEFT_1 || code > BYTE_ROTATE_LEFT_7) return byte;
      return RotateByteLeft(byte, code - BYTE_ROTATE_LEFT_1 + 1);
  }
}

}  // namespace kavalon
