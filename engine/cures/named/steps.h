// Steps that the named routines share.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/cures/kept_words.h"
#include "engine/cures/named_cure.h"
#include "engine/scan/opcodes.h"

namespace kavalon {

constexpr int RegFieldOf(uint8_t modRm) { return modRm >> 3 & 7; }

// The next instruction of a kind after one with a 16-bit operand. None follows none.
inline std::optional<FoundInstruction> FindNext(NamedCure& cure, InstructionKind kind,
                                                const std::optional<FoundInstruction>& previous) {
  return previous ? cure.Trace().FindInstructionOfKind(kind, previous->position + 3) : std::nullopt;
}

// The file position of an address that the virus's code uses.
inline int64_t PositionInFile(const NamedCure& cure, uint16_t address) {
  return cure.isExeFile ? cure.entryOffset - cure.exeHeader.ip + address : address - COM_LOAD_ADDRESS;
}

// The three ways in which a routine ends after its confirmation.

inline NamedCureResult CutTo(NamedCure& cure, int64_t hostLength) {
  return cure.TruncateFileTo(hostLength) ? NAMED_CURE_CURED : NAMED_CURE_FAILED;
}

inline NamedCureResult RestoreStart(NamedCure& cure, ByteView start, int64_t hostLength) {
  cure.WriteLeadingBytes(start);
  return CutTo(cure, hostLength);
}

// With the size fields of the host's length.
inline NamedCureResult RestoreHeader(NamedCure& cure, ByteView body, const KeptWords& kept,
                                     int64_t hostLength) {
  TakeKeptWords(cure.exeHeader, body, kept);
  SetExeSizeFields(cure.exeHeader, hostLength);
  return RestoreStart(cure, cure.exeHeader.ToBytes(), hostLength);
}

}  // namespace kavalon
