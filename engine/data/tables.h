// The three groups of tables that the loader holds in memory. Every index in them has been checked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/disk_types.h"
#include "engine/data/records.h"

namespace kavalon {

// The signatures of one kind of file, grouped by the byte at the entry point.
struct SignatureList {
  FirstByteIndex firstByteIndex;
  std::vector<uint16_t> signatures;
};
using ComSignatureList = SignatureList;
using ExeSignatureList = SignatureList;
// Virus numbers. The position of a number is the index of its CureRecord, or of its VirusNameRecord.
using CurableVirusList = std::vector<uint16_t>;
using VirusNumberList = std::vector<uint16_t>;

// Enough of a MacroVirusRecord to pass over it without reading it.
struct MacroVirusSummary {
  static constexpr size_t TEXT_SIZE = 5;

  uint16_t nameCount = 0;
  std::array<uint8_t, TEXT_SIZE> text{};
};

struct FileVirusTables {
  std::vector<SignatureEntry> signatureEntries;
  ComSignatureList comSignatures;
  ExeSignatureList exeSignatures;
  std::vector<FileSearchLink> fileSearchLinks;
  CurableVirusList curableViruses;
  VirusNumberList namedViruses;
  std::vector<MacroVirusSummary> macroSummaries;
  std::vector<MacroKeyRecord> macroKeys;  // parallel to the summaries
  std::vector<SuspiciousMacroName> suspiciousMacros;
};

using GenericSectorImage = Sector;

struct BootVirusTables {
  GenericSectorImage masterBootRecord{};
  GenericSectorImage bootSector{};
  GenericSectorImage novellBootSector{};
  std::vector<BootSignatureRecord> signatures;
  std::vector<BootCureRecord> cures;
};

struct MemoryVirusTables {
  std::vector<MemoryVirusRecord> viruses;
  std::vector<MemoryPatternRecord> patterns;
  bool memorySignaturesMasked = false;
};

}  // namespace kavalon
