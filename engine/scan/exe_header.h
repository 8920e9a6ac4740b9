// The first 28 bytes of a DOS program, read as an EXE header whatever they are.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

constexpr uint16_t EXE_SIGNATURE = 0x5A4D;          // "MZ"
constexpr uint16_t SWAPPED_EXE_SIGNATURE = 0x4D5A;  // "ZM", which DOS accepts as well
constexpr int EXE_PAGE_SIZE = 512;
constexpr int PARAGRAPH_SIZE = 16;
// The address at which a COM file's first byte is loaded.
constexpr int COM_LOAD_ADDRESS = 0x100;

struct ExeHeader {
  static constexpr size_t SIZE = 28;

  uint16_t signature = 0;
  uint16_t lastPageBytes = 0;
  uint16_t pageCount = 0;
  uint16_t relocationCount = 0;
  uint16_t headerParagraphs = 0;
  uint16_t minimumAllocation = 0;
  uint16_t maximumAllocation = 0;
  uint16_t ss = 0;
  uint16_t sp = 0;
  uint16_t checksum = 0;
  uint16_t ip = 0;
  uint16_t cs = 0;
  uint16_t relocationTableOffset = 0;
  uint16_t overlayNumber = 0;

  static ExeHeader Parse(ByteView bytes);
  std::array<uint8_t, SIZE> ToBytes() const;
  // Replaces the header's bytes from the offset on.
  void Put(size_t offset, ByteView bytes);

  // File positions: of offset 0 in the code segment, and of the first instruction.
  int64_t CodeStart() const { return (int64_t{headerParagraphs} + cs) * PARAGRAPH_SIZE; }
  int64_t EntryPoint() const { return CodeStart() + ip; }

  bool operator==(const ExeHeader&) const = default;
};

// Sets the page count and last-page count for a file of length - cut bytes, or of length bytes when the
// cut is the larger.
void SetExeSizeFields(ExeHeader& header, int64_t length, int64_t cut = 0);

}  // namespace kavalon
