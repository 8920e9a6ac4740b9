// Predator2448, whose decryptor is one fixed loop around two instructions that it picks at random.

#include <bit>

#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

// An instruction's two bytes, the first in the high half.
using DecryptorOperation = uint16_t;

// The part of the processor's state that the picked instructions can touch. The fields are 16 bits
// wide, so sums and differences wrap as they do in the registers: 0xFFFF + 2 gives 1.
struct Registers {
  uint16_t ax = 0;
  uint16_t cx = 0;
  uint16_t word = 0;  // at [DI]

  uint8_t Al() const { return static_cast<uint8_t>(ax); }
  uint8_t Ah() const { return ax >> 8; }
  uint8_t Cl() const { return static_cast<uint8_t>(cx); }
  uint8_t Ch() const { return cx >> 8; }
  // Replaces one half of AX and keeps the other, since the next instruction may use either.
  void SetAl(uint8_t value) { ax = Ah() << 8 | value; }
  void SetAh(uint8_t value) { ax = value << 8 | Al(); }
};

// Any other instruction changes nothing.
void Emulate(DecryptorOperation operation, Registers& r) {
  // clang-format off
  switch (operation) {
    // 0x0105 stands for the bytes 01 05, ADD [DI], AX. A ModRM byte of 05, 0D, 15 or 1D works on
    // the word at [DI], and the others on AX or one of its halves.
    case 0x0105: r.word += r.ax; break;
    case 0x010D: r.word += r.cx; break;
    case 0x02C1: r.SetAl(r.Al() + r.Cl()); break;
    case 0x02C5: r.SetAl(r.Al() + r.Ch()); break;
    case 0x02E1: r.SetAh(r.Ah() + r.Cl()); break;
    case 0x02E5: r.SetAh(r.Ah() + r.Ch()); break;
    case 0x2905: r.word -= r.ax; break;
    case 0x290D: r.word -= r.cx; break;
    case 0x2AC1: r.SetAl(r.Al() - r.Cl()); break;
    case 0x2AC5: r.SetAl(r.Al() - r.Ch()); break;
    case 0x2AE1: r.SetAh(r.Ah() - r.Cl()); break;
    case 0x2AE5: r.SetAh(r.Ah() - r.Ch()); break;
    case 0x3105: r.word ^= r.ax; break;
    case 0x310D: r.word ^= r.cx; break;
    case 0xD105: r.word = std::rotl(r.word, 1); break;
    case 0xD10D: r.word = std::rotr(r.word, 1); break;
    case 0xD1C0: r.ax = std::rotl(r.ax, 1); break;
    case 0xD1C8: r.ax = std::rotr(r.ax, 1); break;
    case 0xD2C0: r.SetAl(RotateByteLeft(r.Al(), r.Cl())); break;
    case 0xD2C4: r.SetAh(RotateByteLeft(r.Ah(), r.Cl())); break;
    case 0xD2C8: r.SetAl(RotateByteRight(r.Al(), r.Cl())); break;
    case 0xD2CC: r.SetAh(RotateByteRight(r.Ah(), r.Cl())); break;
    // The count is the low byte of CX, and std::rotl takes it modulo 16: a CL of 0x12 rotates by
    // 2.
    case 0xD305: r.word = std::rotl(r.word, r.Cl()); break;
    case 0xD30D: r.word = std::rotr(r.word, r.Cl()); break;
    case 0xD3C0: r.ax = std::rotl(r.ax, r.Cl()); break;
    case 0xD3C8: r.ax = std::rotr(r.ax, r.Cl()); break;
    case 0xF715: r.word = ~r.word; break;
    case 0xF71D: r.word = -r.word; break;
    case 0xF7D0: r.ax = ~r.ax; break;
    case 0xF7D8: r.ax = -r.ax; break;
    default: break;
  }
  // clang-format on
}

// From the last word of the file to the first of the body, with the key in AX carried along.
ByteView LoadBody(NamedCure& cure, ByteView decryptor) {
  // The operand of MOV CX. A count too large for the work buffer makes the read fail and leaves
  // the body empty, so that the loop does nothing.
  const int wordCount = decryptor.U16(9);
  const ByteSpan body = cure.ReadIntoBuffer(cure.End() - 2 * wordCount, 2 * wordCount);
  Registers registers = {.ax = decryptor.U16(6)};
  for (size_t index = body.size() / 2; index-- > 0;) {
    // CX is the index of the word, so for three words it runs 2, 1, 0. Instructions that use CL or
    // CH depend on it.
    registers.cx = static_cast<uint16_t>(index);
    registers.word = body.U16(2 * index);
    // Both run in the order in which they stand in the decryptor. They may change AX, which the
    // next word then starts with, so no part of the body can be decoded without all the words
    // after it.
    for (const size_t at : {14, 16}) Emulate(decryptor.U8(at) << 8 | decryptor.U8(at + 1), registers);
    body.SetU16(2 * index, registers.word);
  }
  return body;
}

}  // namespace

NamedCureResult CurePredator(NamedCure& cure) {
  const auto decryptor = cure.BytesAt<20>(cure.entryOffset);
  // Three instructions of three bytes each, in a fixed order. Their opcodes at 2, 5 and 8 put the
  // key at 6 and the word count at 9, which LoadBody relies on.
  if (decryptor[2] != opcode::MOV_DI || decryptor[5] != opcode::MOV_AX || decryptor[8] != opcode::MOV_CX) {
    return NAMED_CURE_NOT_THIS;
  }
  const ByteView body = LoadBody(cure, decryptor);
  if (!cure.Confirm(PREDATOR_CHECK, body)) return NAMED_CURE_NOT_THIS;

  const size_t keptDistance = cure.isExeFile ? 315 : 317;
  // The count comes from the file and may be too small. Without this test the subtraction below
  // would wrap round.
  if (body.size() < keptDistance) return NAMED_CURE_FAILED;
  // The body ends with the file, so the distance is the same from either end.
  const ByteView kept = body.Sub(body.size() - keptDistance);
  const int64_t hostLength = cure.End() - 2448;
  return cure.isExeFile ? RestoreHeader(cure, kept, IP_CS_SP_SS, hostLength)
                        : RestoreStart(cure, kept.Sub(0, 3), hostLength);
}

}  // namespace kavalon
