// Measures 8086 instructions. A prefix is an instruction of its own, and an unknown opcode takes one byte.
// Bytes beyond the view count as zeros.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

constexpr size_t MAX_INSTRUCTION_LENGTH = 6;

struct InstructionParts {
  int16_t row = 0;          // as LookupOpcode gives it
  uint8_t opcodeBytes = 1;  // with the ModRM byte
  uint8_t immediateBytes = 0;
  uint8_t displacementBytes = 0;

  size_t Total() const { return opcodeBytes + immediateBytes + displacementBytes; }
};

// The row of the OpcodeTable, minus the row (from 1) of the two-byte table, or 0 when unknown.
int LookupOpcode(ByteView code);
InstructionParts InstructionLength(ByteView code);
// The same Total(), for walks over many instructions: the parts never have to be put together.
size_t InstructionSize(ByteView code);

}  // namespace kavalon
