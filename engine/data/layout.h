// The frame of KAVALON.CTL: its header, its sections, the markers before them and its checksum.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"

namespace kavalon {

constexpr std::string_view VIRUS_DATA_FILE_NAME = "KAVALON.CTL";

// In the order of the header's descriptors.
enum Section : uint8_t {
  SECTION_SIGNATURE_ENTRIES,
  SECTION_COM_SIGNATURE_LIST,
  SECTION_EXE_SIGNATURE_LIST,
  SECTION_FILE_SEARCH_LINKS,
  SECTION_COM_FIRST_BYTE_INDEX,
  SECTION_EXE_FIRST_BYTE_INDEX,
  SECTION_SIGNATURE_RECORDS,
  SECTION_FILE_SEARCH_RECORDS,
  SECTION_CURABLE_VIRUS_LIST,
  SECTION_CURE_RECORDS,
  SECTION_VIRUS_NUMBER_LIST,
  SECTION_VIRUS_NAMES,
  SECTION_MACRO_VIRUSES,
  SECTION_MACRO_KEYS,
  SECTION_MACRO_VIRUS_NAMES,
  SECTION_SUSPICIOUS_MACROS,
  SECTION_MASTER_BOOT_RECORD,
  SECTION_BOOT_SECTOR,
  SECTION_NOVELL_BOOT_SECTOR,
  SECTION_BOOT_SIGNATURES,
  SECTION_BOOT_CURES,
  SECTION_MEMORY_VIRUSES,
  SECTION_MEMORY_PATTERNS,
  SECTION_COUNT
};

// The most that a section which is read whole may hold.
constexpr uint32_t MAX_SECTION_LENGTH = 65535;

struct SectionDescriptor {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// Two sums over the file from FIRST_BYTE to its end.
struct DataFileChecksum {
  static constexpr uint32_t FIRST_BYTE = 88;
  static constexpr uint32_t BLOCK_SIZE = 8096;

  uint32_t checksumA = 0;
  uint32_t checksumB = 0;

  // The next BLOCK_SIZE bytes, or fewer at the end of the file.
  void AddBlock(ByteView block);
  bool operator==(const DataFileChecksum&) const = default;
};

struct VirusDataHeader {
  static constexpr size_t SIZE = 817;

  DataFileChecksum checksum;
  uint16_t signatureCount = 0;
  uint16_t fileSearchLinkCount = 0;
  uint16_t curableVirusCount = 0;
  uint16_t virusNameCount = 0;
  uint16_t bootSignatureCount = 0;
  uint16_t bootCureCount = 0;
  uint16_t memoryVirusCount = 0;
  uint16_t memoryPatternCount = 0;
  uint16_t macroVirusCount = 0;
  uint16_t suspiciousMacroCount = 0;
  std::array<SectionDescriptor, SECTION_COUNT> sections{};

  static VirusDataHeader Parse(ByteView bytes);
  void Store(ByteSpan bytes) const;
};

constexpr size_t SECTION_MARKER_SIZE = 21;
using SectionMarker = std::array<uint8_t, SECTION_MARKER_SIZE>;

// The bytes that stand right before a section that opens a group; none for any other section.
std::optional<SectionMarker> MarkerBefore(Section section);

}  // namespace kavalon
