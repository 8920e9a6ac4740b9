// Steps that several families of cure routines share.
//
// In these files a "distance" is counted back from the end of the infected file, and the "stored bytes" are
// those that the generic COM restore has read into the work buffer and will write at the file's start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/cures/cure.h"
#include "engine/cures/kept_words.h"
#include "engine/scan/opcodes.h"

namespace kavalon {

inline uint8_t ByteBeforeEnd(Cure& cure, int distance) { return cure.ByteAt(cure.End() - distance); }
inline uint16_t WordBeforeEnd(Cure& cure, int distance) { return cure.WordAt(cure.End() - distance); }
// At the start of the work buffer, and so in place of the stored bytes.
inline ByteSpan LoadBeforeEnd(Cure& cure, int distance, int count) {
  return cure.ReadIntoBuffer(cure.End() - distance, count);
}
// For viruses whose key, when it cannot be read, says that the file is corrupted.
std::optional<uint8_t> RequiredKeyBeforeEnd(Cure& cure, int distance);

// The first stored bytes.
inline ByteSpan Stored(Cure& cure, size_t count) { return cure.Buffer().Sub(0, count); }
// Copies bytes of the file over the stored bytes from the offset on.
inline bool StoreAt(Cure& cure, size_t offset, int64_t position, size_t count) {
  return cure.ReadAt(position, cure.Buffer().Sub(offset, count));
}
// Moves that many stored bytes down over the first, which was the virus's own.
inline void DropFirstStoredByte(Cure& cure, size_t count) {
  cure.Buffer().Put(0, cure.Buffer().Sub(1, count));
}

// The operand of the near jump that a COM virus puts at the start of its host.
inline uint16_t JumpOperand(Cure& cure) { return cure.WordAt(1); }

// Where the jump at the start of the file leads. Without one into the file, the file is corrupted.
int64_t JumpTarget(Cure& cure);

// For a length that comes from the file: a host without a byte means a corrupted file.
bool SetHostLength(Cure& cure, int64_t length);
// The virus begins that many bytes before the JumpTarget.
bool CutAtJumpTarget(Cure& cure, int bytesBefore = 0);

// Writes the cure's header with the size fields of the cure's length.
bool WriteResizedHeader(Cure& cure);

// Where a virus that pads its host to a whole paragraph keeps the host's first bytes.
int64_t StartKeptAfterPadding(const Cure& cure, int virusLength);

// Decodes in place with a key that counts up or down, as the virus's INC or DEC instruction says.
ByteSpan DecodeWithCountingKey(ByteSpan bytes, uint8_t key, uint8_t countingInstruction);
// The decoded body of the viruses that keep both near the end of the file.
std::array<uint8_t, 132> CountingKeyBody(Cure& cure, int distance);

}  // namespace kavalon
