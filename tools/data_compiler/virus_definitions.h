// Everything that a data file says, without its indices, markers and checksums.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/tables.h"
#include "engine/data/virus_data.h"

namespace kavalon {

// A kind of file without an offset is not searched for the signature.
struct SignatureDefinition {
  uint8_t entryByte = 0;  // what the file has at its entry point; not used for a secondary signature
  std::optional<int16_t> comOffset;
  std::optional<int16_t> exeOffset;
  Bytes bytes;
};

struct FileVirusDefinition {
  uint16_t number = 0;
  std::string name;  // empty for none
  std::vector<SignatureDefinition> signatures;
  std::vector<SignatureDefinition> secondarySignatures;
  std::optional<CureRecord> cure;
};

struct MacroVirusDefinition {
  MacroVirusRecord record;  // its nameCount is taken from the macros
  MacroKeyRecord key;
  MacroVirusNames macros;
};

struct VirusDefinitions {
  std::vector<FileVirusDefinition> fileViruses;
  std::vector<MacroVirusDefinition> macroViruses;
  std::vector<SuspiciousMacroName> suspiciousMacros;
  BootVirusTables boot;
  MemoryVirusTables memory;
};

}  // namespace kavalon
