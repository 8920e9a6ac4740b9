/*
 * Converts between the stored bytes of an EXE header and its fields, and computes the size fields
 * for a new file length. Parse, ToBytes and Put all go through the WORDS table, so its order alone
 * decides which field belongs to which offset.
 */
#include "engine/scan/exe_header.h"

namespace kavalon {
namespace {

// In the order in which they are stored.
constexpr uint16_t ExeHeader::*WORDS[] = {&ExeHeader::signature,
                                          &ExeHeader::lastPageBytes,
                                          &ExeHeader::pageCount,
                                          &ExeHeader::relocationCount,
                                          &ExeHeader::headerParagraphs,
                                          &ExeHeader::minimumAllocation,
                                          &ExeHeader::maximumAllocation,
                                          &ExeHeader::ss,
                                          &ExeHeader::sp,
                                          &ExeHeader::checksum,
                                          &ExeHeader::ip,
                                          &ExeHeader::cs,
                                          &ExeHeader::relocationTableOffset,
                                          &ExeHeader::overlayNumber};

}  // namespace

ExeHeader ExeHeader::Parse(ByteView bytes) {
  ExeHeader header;
  // The word at index 10 is ip and so comes from byte 20; the 14 words make up the 28 bytes of
  // SIZE.
  for (size_t i = 0; i < std::size(WORDS); ++i) header.*WORDS[i] = bytes.U16(i * sizeof(uint16_t));
  return header;
}

std::array<uint8_t, ExeHeader::SIZE> ExeHeader::ToBytes() const {
  std::array<uint8_t, SIZE> bytes{};
  for (size_t i = 0; i < std::size(WORDS); ++i) ByteSpan(bytes).SetU16(i * sizeof(uint16_t), this->*WORDS[i]);
  return bytes;
}

void ExeHeader::Put(size_t offset, ByteView bytes) {
  std::array<uint8_t, SIZE> stored = ToBytes();
  // Offsets count in stored bytes, so four bytes put at offset 20 replace ip and cs and leave the
  // other fields alone.
  ByteSpan(stored).Put(offset, bytes);
  *this = Parse(stored);
}

void SetExeSizeFields(ExeHeader& header, int64_t length, int64_t cut) {
  if (cut <= length) length -= cut;
  header.lastPageBytes = static_cast<uint16_t>(length % EXE_PAGE_SIZE);
  // A part page counts as a page, and a remainder of 0 means that the last page is full: 1024
  // bytes give 2 pages and 0, 1025 bytes give 3 pages and 1.
  header.pageCount = static_cast<uint16_t>(length / EXE_PAGE_SIZE + (header.lastPageBytes != 0));
}

}  // namespace kavalon
