// Steps that the named routines share, and the instructions that they look for in a decryptor.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/cures/kept_words.h"
#include "engine/cures/named_cure.h"

namespace kavalon {

namespace opcode {
constexpr InstructionKind ADD_BYTE = 0x00;
constexpr InstructionKind CS_PREFIX = 0x2E;
constexpr InstructionKind XOR_BYTE = 0x30;
constexpr InstructionKind XOR_WORD = 0x31;
constexpr InstructionKind XOR_AX = 0x35;
constexpr InstructionKind JNZ = 0x75;
constexpr InstructionKind BYTE_ARITHMETIC = 0x80;  // its ModRM byte says which, and an 8-bit key follows
constexpr InstructionKind MOV_AX = 0xB8;
constexpr InstructionKind MOV_CX = 0xB9;
constexpr InstructionKind MOV_DX = 0xBA;
constexpr InstructionKind MOV_BX = 0xBB;
constexpr InstructionKind MOV_BP = 0xBD;
constexpr InstructionKind MOV_SI = 0xBE;
constexpr InstructionKind MOV_DI = 0xBF;
constexpr InstructionKind LOOP = 0xE2;
constexpr InstructionKind JMP_NEAR = 0xE9;
constexpr InstructionKind JMP_SHORT = 0xEB;
}  // namespace opcode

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
