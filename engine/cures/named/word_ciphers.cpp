// Viruses whose decryptor XORs words with a key that it carries as an operand.

#include "engine/cures/ciphers.h"
#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

constexpr int DUDLEY_LENGTH = 1153;

// The low byte of the key counts up and the high byte down.
ByteView LoadDudleyBody(NamedCure& cure, uint16_t key, int count) {
  // Each half wraps by itself, with no carry between them: the key 0x12FF gives 0x1100 at step 1.
  return XorOverlappingWords(cure.ReadIntoBuffer(cure.End() - DUDLEY_LENGTH, count), count, [key](int i) {
    return static_cast<uint8_t>(key + i) | static_cast<uint8_t>((key >> 8) - i) << 8;
  });
}

}  // namespace

NamedCureResult CureNoFrillsDudley(NamedCure& cure) {
  constexpr int KEPT = 1145;
  const auto key = cure.FindInstructionOfKind(opcode::MOV_AX);
  if (!key || !cure.Confirm(NO_FRILLS_DUDLEY_CHECK, LoadDudleyBody(cure, key->operand, 32)))
    return NAMED_CURE_NOT_THIS;

  // The displacement of its XOR is the length of the decryptor, which lies between host and body.
  const auto decode = cure.FindInstructionOfKind(opcode::XOR_WORD);
  // The virus is already confirmed, so a missing instruction now means a failed cure and no longer
  // NAMED_CURE_NOT_THIS.
  if (!decode) return NAMED_CURE_FAILED;
  // The opcode and the ModRM byte come before the displacement. With a displacement of 30 in a
  // file of 5000 bytes, the host has 5000 - 30 - 1153 = 3817.
  const int64_t hostLength = cure.End() - cure.ByteAt(decode->position + 2) - DUDLEY_LENGTH;
  const ByteView kept = LoadDudleyBody(cure, key->operand, DUDLEY_LENGTH).Sub(KEPT);
  if (!cure.isExeFile) return RestoreStart(cure, kept.Sub(0, 5), hostLength);
  cure.exeHeader.checksum = 0;
  return RestoreHeader(cure, kept, {.ip = 4, .cs = 6, .ss = 0, .sp = 2}, hostLength);
}

NamedCureResult CureMalteseAmoeba(NamedCure& cure) {
  const auto length = cure.FindInstructionOfKind(opcode::MOV_CX);
  const auto address = cure.FindInstructionOfKind(cure.isExeFile ? opcode::MOV_DI : opcode::MOV_SI);
  const auto key = cure.FindInstructionOfKind(opcode::XOR_AX);
  if (!length || !address || !key) return NAMED_CURE_NOT_THIS;
  const int64_t position = PositionInFile(cure, address->operand);
  const auto load = [&](int count) { return XorWords(cure.ReadIntoBuffer(position, count), key->operand); };
  if (!cure.Confirm(MALTESE_AMOEBA_CHECK, load(80).Sub(13))) return NAMED_CURE_NOT_THIS;

  // The length is an operand from the file, so the body may end before the kept bytes. That is why
  // Has is asked before they are used.
  const ByteView body = load(length->operand);
  if (!cure.isExeFile) {
    return body.Has(368, 3) ? RestoreStart(cure, body.Sub(368, 3), cure.End() - 2504) : NAMED_CURE_FAILED;
  }
  // The word at 374 is the furthest of the four, so this test covers the others.
  if (!body.Has(374, 2)) return NAMED_CURE_FAILED;
  // Uses the infected header's SP and IP, so it must come before RestoreHeader replaces them. With
  // a file of 10000 bytes, SP 3000 and IP 500, the host has 7498.
  const int64_t hostLength = cure.End() - cure.exeHeader.sp + cure.exeHeader.ip - 2;
  return RestoreHeader(cure, body, {.ip = 53, .cs = 55, .ss = 372, .sp = 374, .fromPsp = true}, hostLength);
}

NamedCureResult CureFourOn(NamedCure& cure) {
  if (!cure.isExeFile) return NAMED_CURE_NOT_THIS;
  const auto firstKey = cure.FindInstructionOfKind(opcode::XOR_AX);
  const auto secondKey = FindNext(cure, opcode::XOR_AX, firstKey);
  const auto loopEnd = cure.FindInstructionOfKind(opcode::JNZ);
  // FindNext gives none when the first key is missing, so testing the second covers both. A JNZ
  // before the entry point would make the offset into the body negative.
  if (!secondKey || !loopEnd || loopEnd->position < cure.entryOffset) return NAMED_CURE_NOT_THIS;

  const uint32_t key = firstKey->operand | uint32_t{secondKey->operand} << 16;
  const ByteSpan body = cure.ReadIntoBuffer(cure.entryOffset, 1344);
  const ByteSpan encrypted = body.Sub(loopEnd->position - cure.entryOffset);
  for (size_t i = 0; i < encrypted.size(); i += sizeof key) encrypted.SetU32(i, encrypted.U32(i) ^ key);
  if (!cure.Confirm(FOUR_ON_CHECK, body.Sub(64))) return NAMED_CURE_NOT_THIS;

  // CS and SS are adjusted from their infected values, so RestoreHeader is given only the place of
  // IP. The 84 paragraphs are 1344 bytes, the size of the body read above.
  cure.exeHeader.cs += 4 - body.U16(1333);
  cure.exeHeader.ss -= 84;
  return RestoreHeader(cure, body, {.ip = 1335}, cure.End() - 1347);
}

}  // namespace kavalon
