// The V2P family of COM viruses, which XOR overlapping words with their loop counter and a second key.

#include "engine/cures/ciphers.h"
#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

// In the members that begin at the jump target, the body follows a decryptor of this size.
constexpr int DECRYPTOR_SIZE = 39;

// Both offsets count from the start of the decoded body, and hostLength is what the file is cut
// to. The body must reach startOffset + 3: for V2Px.1260 that is 1097 of its 1216 bytes.
struct Variant {
  int64_t bodyPosition;
  int bodyLength;
  ByteView check;
  int checkOffset;
  int startOffset;
  int64_t hostLength;
};

template <typename KeyAt>
NamedCureResult CureVariant(NamedCure& cure, const Variant& variant, KeyAt keyAt) {
  const auto load = [&](int count) {
    return XorOverlappingWords(cure.ReadIntoBuffer(variant.bodyPosition, count), count, keyAt);
  };
  const int checkEnd = variant.checkOffset + static_cast<int>(variant.check.size());
  if (!cure.Confirm(variant.check, load(checkEnd).Sub(variant.checkOffset))) return NAMED_CURE_NOT_THIS;
  // Decodes again from the file, because the first load stopped at the end of the check string.
  return RestoreStart(cure, load(variant.bodyLength).Sub(variant.startOffset, 3), variant.hostLength);
}

NamedCureResult CureWithBothKeys(NamedCure& cure, const Variant& variant) {
  if (cure.isExeFile) return NAMED_CURE_NOT_THIS;
  const auto counter = cure.FindInstructionOfKind(opcode::MOV_CX);
  const auto key = cure.FindInstructionOfKind(opcode::MOV_AX);
  // The MOV DI only has to be there; its operand takes no part in the key.
  if (!counter || !key || !cure.FindInstructionOfKind(opcode::MOV_DI)) return NAMED_CURE_NOT_THIS;
  // One key falls as the other rises. With operands 0x0500 and 0x1234, step 0 gives 0x1734 and
  // step 1 gives 0x04FF ^ 0x1235 = 0x16CA.
  return CureVariant(cure, variant, [&](int i) { return (counter->operand - i) ^ (key->operand + i); });
}

// The order of the list decides, not the order in the code: an earlier kind wins even when a later
// one stands nearer the entry point.
std::optional<FoundInstruction> FindFirstOf(NamedCure& cure, std::initializer_list<InstructionKind> kinds) {
  for (const InstructionKind kind : kinds) {
    if (const auto found = cure.FindInstructionOfKind(kind)) return found;
  }
  return std::nullopt;
}

// What the register of V2P6's XOR holds. A byte's key has no high half.
uint16_t KeyInRegister(int regField, bool xorsWords, uint16_t counter, uint16_t key) {
  const uint16_t width = xorsWords ? 0xFFFF : 0x00FF;
  switch (regField) {
    case 0:
    case 2: return key & width;
    case 1: return counter & width;
    case 4:
    // In a byte XOR, 4 and 6 are AH and DH, so the key 0x1234 gives 0x12. In a word XOR, 6 is SI,
    // which holds the whole key.
    case 6: return xorsWords ? key : key >> 8;
    case 5: return counter >> 8;
    default: return 0;
  }
}

}  // namespace

NamedCureResult CureV2Px1260(NamedCure& cure) {
  return CureWithBothKeys(cure, {cure.End() - 1221, 1216, V2PX_1260_CHECK, 45, 1094, cure.End() - 1260});
}

NamedCureResult CureV2P2(NamedCure& cure) {
  return CureWithBothKeys(cure,
                          {cure.entryOffset + DECRYPTOR_SIZE, 1216, V2P2_CHECK, 45, 1104, cure.entryOffset});
}

NamedCureResult CureV2PxCasper(NamedCure& cure) {
  return CureWithBothKeys(cure, {cure.End() - 1161, 1152, V2PX_CASPER_CHECK, 0, 1034, cure.End() - 1200});
}

NamedCureResult CureV2P6(NamedCure& cure) {
  if (cure.isExeFile) return NAMED_CURE_NOT_THIS;
  const auto counter = cure.FindInstructionOfKind(opcode::MOV_CX);
  const auto key = FindFirstOf(cure, {opcode::MOV_DX, opcode::MOV_AX, opcode::MOV_SI});
  const auto decode = FindFirstOf(cure, {opcode::XOR_BYTE, opcode::XOR_WORD});
  if (!counter || !key || !decode) return NAMED_CURE_NOT_THIS;

  const bool xorsWords = cure.ByteAt(decode->position) == opcode::XOR_WORD;
  // The operand's low byte is the ModRM byte: 0x15 gives 0x15 >> 3 & 7 = 2, which is DL or DX.
  const int regField = RegFieldOf(static_cast<uint8_t>(decode->operand));
  // Both keys fall here, unlike in CureWithBothKeys, and wrap at 16 bits.
  return CureVariant(
      cure, {cure.entryOffset + DECRYPTOR_SIZE, 1680, V2P6_CHECK, 21, 1674, cure.entryOffset},
      [&](int i) { return KeyInRegister(regField, xorsWords, counter->operand - i, key->operand - i); });
}

}  // namespace kavalon
