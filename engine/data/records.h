// The records of KAVALON.CTL, each stored in a row of SIZE bytes. One that comes from the loader has been
// checked and can be trusted. Their layouts are in record_layouts.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_types.h"

namespace kavalon {

// In a file signature this byte matches any.
constexpr uint8_t WILDCARD_BYTE = 0x90;
// A name field, with its terminating NUL.
constexpr size_t NAME_FIELD_SIZE = 25;

// ---- File viruses

constexpr size_t PRE_CHECK_SIZE = 4;
constexpr size_t MAX_SIGNATURE_TAIL = 13;

// The quick pre-check of one signature. Offsets count from the entry point.
struct SignatureEntry {
  static constexpr size_t SIZE = 8;

  int16_t comOffset = 0;
  int16_t exeOffset = 0;
  std::array<uint8_t, PRE_CHECK_SIZE> preCheck{};
};

// The rows of a signature list that belong to one byte at the entry point.
struct FirstByteBucket {
  static constexpr size_t SIZE = 4;

  uint16_t start = 0;
  uint16_t count = 0;
};
constexpr size_t FIRST_BYTE_VALUES = 256;
using FirstByteIndex = std::vector<FirstByteBucket>;  // FIRST_BYTE_VALUES of them

// The bytes that follow the pre-check.
struct SignatureRecord {
  static constexpr size_t SIZE = 20;

  uint16_t virusNumber = 0;
  int16_t comOffset = 0;
  int16_t exeOffset = 0;
  uint8_t length = 0;
  std::array<uint8_t, MAX_SIGNATURE_TAIL> tail{};

  // A length of 0 still compares one byte.
  ByteView ComparedBytes() const { return ByteView(tail).Sub(0, std::max<size_t>(length, 1)); }
  // A record that leaves its last byte unused sets it to ask for the virus's FileSearchRecords.
  bool NeedsConfirmation() const { return tail.back() != 0; }
};

// A secondary signature, which has no pre-check.
using FileSearchRecord = SignatureRecord;

struct FileSearchLink {
  static constexpr size_t SIZE = 4;

  uint16_t recordIndex = 0;
  uint16_t virusNumber = 0;
};

struct VirusNameRecord {
  static constexpr size_t SIZE = 27;

  std::string name;
};

struct ExeCureDescriptor {
  // How far before the end of the file the host's header words are kept; 0 leaves the word alone.
  uint16_t csDistance = 0;
  uint16_t ipDistance = 0;
  uint16_t ssDistance = 0;
  uint16_t spDistance = 0;
  uint16_t virusLength = 0;
  uint16_t extraRoutineId = 0;
};

struct ComCureDescriptor {
  uint16_t preRoutineId = 0;
  int32_t seekOffset = 0;
  uint16_t readCount = 0;
  SeekOrigin seekOrigin = SeekOrigin::START;
  uint16_t writeCount = 0;
  uint16_t virusLength = 0;
  uint16_t postRoutineId = 0;
};

// A routine id of 0 asks for the generic restore by the descriptor.
struct CureRecord {
  static constexpr size_t SIZE = 34;

  uint16_t exeRoutineId = 0;
  ExeCureDescriptor exeDescriptor;
  uint16_t comRoutineId = 0;
  ComCureDescriptor comDescriptor;
};

// ---- Macro viruses

constexpr uint16_t MACRO_NAME_FROM_TABLE = 50;
constexpr uint16_t MACRO_NAME_FROM_TEXT = 55;
constexpr size_t MACRO_TEXT_SIZE = 20;
constexpr size_t MAX_MACRO_NAMES = 23;

struct MacroVirusRecord {
  static constexpr size_t SIZE = 54;

  std::string name;
  uint16_t nameCount = 0;
  uint16_t nameMode = MACRO_NAME_FROM_TABLE;
  std::array<uint8_t, MACRO_TEXT_SIZE> text{};  // how the virus's macro begins
};

struct MacroKeyRecord {
  static constexpr size_t SIZE = 44;

  uint16_t textLength = 0;
};

// The macros that make up one virus.
struct MacroVirusNames {
  static constexpr size_t SIZE = 594;

  std::vector<std::string> names;
};

struct SuspiciousMacroName {
  static constexpr size_t SIZE = 30;

  std::string name;
};

// ---- Boot viruses

constexpr size_t MAX_BOOT_PATTERN = 16;
constexpr uint16_t GENERIC_BOOT_CURE = 0xFFFF;
constexpr uint16_t NO_BOOT_LOCATOR = 0xFFFF;

struct BootSignatureRecord {
  static constexpr size_t SIZE = 44;

  Bytes pattern;  // 1 to MAX_BOOT_PATTERN bytes
  std::string name;
};

// Where a virus keeps the sector that it replaced.
struct BootSectorLocator {
  uint16_t head = 0;
  uint16_t cylinder = 0;
  uint16_t sector = 0;
  uint16_t locatorId = NO_BOOT_LOCATOR;
};

struct BootCureRecord {
  static constexpr size_t SIZE = 20;

  uint16_t recordIndex = 0;  // of the BootSignatureRecord
  uint16_t bootCureId = GENERIC_BOOT_CURE;
  BootSectorLocator diskette;
  BootSectorLocator hardDisk;
};

// ---- Resident viruses

constexpr uint8_t PLACEMENT_FIXED_SEGMENT = 2;  // any other placement is relative to the top of memory
constexpr size_t MAX_MEMORY_SIGNATURE = 20;
constexpr size_t MAX_MEMORY_PATCHES = 4;
constexpr size_t MEMORY_PATTERN_SIZE = 10;
constexpr size_t MAX_PATCH_PAIRS = 5;

struct MemoryPatch {
  uint16_t kind = 0;
  uint16_t a = 0;
  uint16_t b = 0;
};

struct MemoryVirusRecord {
  static constexpr size_t SIZE = 81;

  std::string name;
  uint8_t placement = 0;
  int16_t paragraphs = 0;  // from the top of memory
  uint16_t segment = 0;
  Bytes signature;  // 1 to MAX_MEMORY_SIGNATURE bytes
  uint16_t signatureOffset = 0;
  uint16_t kilobytes = 0;  // to give back
  std::vector<MemoryPatch> patches;
};

struct MemoryPatchPair {
  uint16_t source = 0;
  uint16_t target = 0;
};

struct MemoryPatternRecord {
  static constexpr size_t SIZE = 63;

  uint16_t paragraphs = 0;  // added to each candidate segment
  uint16_t searchKind = 0;
  uint16_t signatureOffset = 0;
  std::array<uint8_t, MEMORY_PATTERN_SIZE> signature{};
  std::vector<MemoryPatchPair> patches;
  std::string name;
};

}  // namespace kavalon
