// Real-mode memory, addressed by segment and offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;

  constexpr size_t Linear() const { return size_t{segment} * 16 + offset; }
  // The offset wraps within the segment.
  constexpr FarPointer operator+(int distance) const {
    return {segment, static_cast<uint16_t>(offset + distance)};
  }
  bool operator==(const FarPointer&) const = default;
};

// The word of the BIOS data area that holds the size of conventional memory in KB.
constexpr FarPointer BIOS_MEMORY_SIZE = {0x0040, 0x0013};

constexpr uint16_t PARAGRAPHS_PER_KILOBYTE = 64;

// The paragraph in front of each of DOS's memory blocks.
namespace block_header {
constexpr uint16_t KIND = 0;
constexpr uint16_t OWNER = 1;
constexpr uint16_t PARAGRAPHS = 3;
// The kinds.
constexpr uint8_t MORE_FOLLOW = 'M';
constexpr uint8_t LAST = 'Z';
}  // namespace block_header

constexpr FarPointer InterruptVector(uint8_t interrupt) { return {0, static_cast<uint16_t>(interrupt * 4)}; }

// A view of memory that something else owns. Addresses beyond its end read as zeros and take no writes.
class RealMemory {
 public:
  RealMemory() = default;
  explicit RealMemory(ByteSpan bytes) : bytes_(bytes) {}

  uint8_t PeekRealByte(FarPointer at) const { return bytes_.U8(at.Linear()); }
  uint16_t PeekRealWord(FarPointer at) const { return bytes_.U16(at.Linear()); }
  FarPointer PeekFarPointer(FarPointer at) const { return {PeekRealWord(at + 2), PeekRealWord(at)}; }
  void PokeRealByte(FarPointer at, uint8_t value) const { bytes_.SetU8(at.Linear(), value); }
  void PokeRealWord(FarPointer at, uint16_t value) const { bytes_.SetU16(at.Linear(), value); }

  // Shorter than asked for where memory ends.
  ByteSpan At(FarPointer at, size_t count) const { return bytes_.Sub(at.Linear(), count); }

 private:
  ByteSpan bytes_;
};

}  // namespace kavalon
