/*
 * Translates the header of the virus data file between its stored bytes and VirusDataHeader, and
 * supplies the file's checksum step and section markers. Parse and Store go through the same
 * offsets and the same table of counts, so a count added to that table is both read and written.
 * The markers are computed at compile time and looked up by section. Nothing here judges the
 * values; offsets, lengths and counts pass through as stored.
 */
#include "engine/data/layout.h"

#include <utility>

namespace kavalon {
namespace {

constexpr size_t CHECKSUM_A_OFFSET = 80;
constexpr size_t CHECKSUM_B_OFFSET = 84;
constexpr size_t SECTIONS_OFFSET = 375;
constexpr size_t DESCRIPTOR_SIZE = 8;
constexpr size_t DESCRIPTOR_LENGTH_OFFSET = 4;

constexpr std::pair<size_t, uint16_t VirusDataHeader::*> COUNT_FIELDS[] = {
    {349, &VirusDataHeader::signatureCount},     {355, &VirusDataHeader::fileSearchLinkCount},
    {357, &VirusDataHeader::curableVirusCount},  {359, &VirusDataHeader::virusNameCount},
    {361, &VirusDataHeader::bootSignatureCount}, {363, &VirusDataHeader::bootCureCount},
    {365, &VirusDataHeader::memoryVirusCount},   {367, &VirusDataHeader::memoryPatternCount},
    {369, &VirusDataHeader::macroVirusCount},    {371, &VirusDataHeader::suspiciousMacroCount},
};

// Tag 0 is the key that the others are stored under: a constant of the format, not a secret. Tags 1 and 9
// are reserved, and stand before no section.
constexpr std::string_view SECTION_MARKER_TAGS[] = {
    "KAVALONSECTIONMARKKEY", "BEGINNINGOFVIRUSDATAF", "FILEVIRUSSCANBEGINSHE", "VACCINEFORFILEVIRUSES",
    "FILEVIRUSNAMESSTRUCTU", "ALLMACROVIRUSESSTRUCT", "GENERICBOOTPARTTABLES", "ALLBOOTVIRUSSTRUCTURE",
    "MEMORYVIRUSESSCANCURE", "EXTERNALVACCINESSTRUC",
};

constexpr std::pair<Section, size_t> TAG_OF_SECTION[] = {
    {SECTION_SIGNATURE_ENTRIES, 2}, {SECTION_CURABLE_VIRUS_LIST, 3}, {SECTION_VIRUS_NUMBER_LIST, 4},
    {SECTION_MACRO_VIRUSES, 5},     {SECTION_MASTER_BOOT_RECORD, 6}, {SECTION_BOOT_SIGNATURES, 7},
    {SECTION_MEMORY_VIRUSES, 8},
};

// The stored form of every tag.
constexpr auto UnmaskSectionMarkers() {
  // A stored marker is its tag XORed with tag 0, byte by byte. The loop takes SECTION_MARKER_SIZE
  // characters without asking for a tag's length, so a new tag must have that many.
  std::array<SectionMarker, std::size(SECTION_MARKER_TAGS)> markers{};
  for (size_t tag = 0; tag < markers.size(); ++tag) {
    for (size_t i = 0; i < SECTION_MARKER_SIZE; ++i) {
      markers[tag][i] = SECTION_MARKER_TAGS[tag][i] ^ SECTION_MARKER_TAGS[0][i];
    }
  }
  return markers;
}
constexpr auto sectionMarkerTable = UnmaskSectionMarkers();

}  // namespace

void DataFileChecksum::AddBlock(ByteView block) {
  // The index wraps after 255 and restarts with the block. As 8096 is 31 * 256 + 160, the 160 it
  // would have reached falls back to 0, so blocks of another size give other sums. Byte 0x41 at
  // index 2 adds 0x43 to checksumA and 0x41 ^ 0xFD = 0xBC to checksumB.
  uint8_t index = 0;
  for (const uint8_t byte : block) {
    checksumA += byte ^ index;
    checksumB += byte ^ (UINT8_MAX - index);
    ++index;
  }
}

VirusDataHeader VirusDataHeader::Parse(ByteView bytes) {
  VirusDataHeader header;
  header.checksum = {bytes.U32(CHECKSUM_A_OFFSET), bytes.U32(CHECKSUM_B_OFFSET)};
  for (const auto& [offset, count] : COUNT_FIELDS) header.*count = bytes.U16(offset);
  for (size_t k = 0; k < SECTION_COUNT; ++k) {
    const ByteView descriptor = bytes.Sub(SECTIONS_OFFSET + k * DESCRIPTOR_SIZE);
    header.sections[k] = {descriptor.U32(0), descriptor.U32(DESCRIPTOR_LENGTH_OFFSET)};
  }
  return header;
}

// Bytes outside these fields keep what the caller had in them. The counts and descriptors lie past
// FIRST_BYTE and so count towards the checksum, while the sums themselves at 80 to 87 do not:
// store the fields first, then sum, then store the sums.
void VirusDataHeader::Store(ByteSpan bytes) const {
  bytes.SetU32(CHECKSUM_A_OFFSET, checksum.checksumA);
  bytes.SetU32(CHECKSUM_B_OFFSET, checksum.checksumB);
  for (const auto& [offset, count] : COUNT_FIELDS) bytes.SetU16(offset, this->*count);
  for (size_t k = 0; k < SECTION_COUNT; ++k) {
    const ByteSpan descriptor = bytes.Sub(SECTIONS_OFFSET + k * DESCRIPTOR_SIZE);
    descriptor.SetU32(0, sections[k].offset);
    descriptor.SetU32(DESCRIPTOR_LENGTH_OFFSET, sections[k].length);
  }
}

std::optional<SectionMarker> MarkerBefore(Section section) {
  for (const auto& [marked, tag] : TAG_OF_SECTION) {
    if (marked == section) return sectionMarkerTable[tag];
  }
  return std::nullopt;
}

}  // namespace kavalon
