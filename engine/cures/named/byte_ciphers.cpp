// Viruses whose decryptor works byte by byte, with an operation that changes from copy to copy.

#include "engine/cures/byte_operation.h"
#include "engine/cures/ciphers.h"
#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"
#include "engine/scan/decoder.h"

namespace kavalon {
namespace {

// Recognises each virus by decoding a piece of its body with the operation taken from the copy's
// own decryptor or worked out from known bytes of it, and plans the repair only after that piece
// has matched. A mismatch ends in NAMED_CURE_NOT_THIS with nothing planned. All loads land at the
// start of the one work buffer, so a later load overwrites what an earlier one returned, and a
// value needed afterwards has to be taken out first. Apart from Tequila, whose key is 64 bytes
// long, a single key byte serves wherever in the body a load begins.
constexpr int NO_OPERATION = 0;

struct ByteCipher {
  int operation = NO_OPERATION;
  uint8_t key = 0;

  uint8_t Decode(uint8_t byte) const { return ApplyByteOperation(operation, byte, key); }
  // Decodes in place and returns the same span. A second call over the same bytes would decode
  // them twice, so bytes have to be read again before they are decoded again.
  ByteSpan Decode(ByteSpan bytes) const {
    for (uint8_t& byte : bytes) byte = Decode(byte);
    return bytes;
  }
  ByteSpan Load(NamedCure& cure, int64_t position, int count) const {
    return Decode(cure.ReadIntoBuffer(position, count));
  }
};

// ---- Haifa

// The instruction after the CS: prefix: its opcode, its ModRM byte and the key.
std::optional<ByteCipher> DecryptorOperationOf(ByteView instruction) {
  // The high half of the ModRM byte holds the mode and the upper two bits of the operation field.
  // 0x07 >> 4 is 0 and gives ADD, 0x37 >> 4 is 3 and gives XOR. Other values are refused.
  const int form = instruction.U8(1) >> 4;
  if (instruction.U8(0) != opcode::BYTE_ARITHMETIC || (form != 0 && form != 3)) return std::nullopt;
  return ByteCipher{form == 0 ? BYTE_ADD : BYTE_XOR, instruction.U8(2)};
}

// ---- HareKrsna

struct HareKrsnaBody {
  ByteCipher cipher;
  int64_t position;
};

// The body begins with a MOV SI, which gives the key away, and a MOV DI that leads to an inner layer, whose
// bytes are inverted as well.
std::optional<HareKrsnaBody> FindHareKrsnaBody(NamedCure& cure, int64_t start) {
  const auto head = cure.BytesAt<20>(start);
  for (int operation = BYTE_XOR; operation <= BYTE_ROTATE_LEFT_7; ++operation) {
    // The first plain byte is known to be MOV SI (0xBE), so applying the operation to the
    // encrypted byte and 0xBE gives the key. With XOR, a byte of 0xE4 gives 0xE4 ^ 0xBE = 0x5A.
    const ByteCipher cipher = {operation, ApplyByteOperation(operation, head[0], opcode::MOV_SI)};
    // A key made to fit the first byte proves nothing by itself. This second known opcode drops
    // wrong operations before the file is read again.
    if (cipher.Decode(head[8]) != opcode::MOV_DI) continue;
    // The operand of MOV DI, low byte first, counts from the start of the virus: decoded bytes
    // 0x34 0x12 lead to start + 0x1234.
    const int64_t position = start + (cipher.Decode(head[10]) << 8 | cipher.Decode(head[9]));
    std::array<uint8_t, sizeof HARE_KRSNA_CHECK> found;
    // Read through the tracer, because a wrong guess may point outside the file. A short read by
    // the cure itself would fail the whole repair, while here it only rules out this operation.
    if (cure.Trace().ReadAll(position, found) && InvertBytes(cipher.Decode(found)) == HARE_KRSNA_CHECK) {
      return HareKrsnaBody{cipher, position};
    }
  }
  return std::nullopt;
}

// ---- Tequila

bool AddsDlThroughPointer(NamedCure& cure) {
  constexpr uint8_t AT_SI_DL = 0x14;
  constexpr uint8_t AT_BX_DL = 0x17;
  constexpr int MOST_IN_ONE_WALK = 50;
  auto add = cure.FindInstructionOfKind(opcode::ADD_BYTE);
  // The limit bounds the walk through long runs of zeros, in which one ADD follows another.
  for (int seen = 0; add && seen < MOST_IN_ONE_WALK; ++seen) {
    const auto modRm = static_cast<uint8_t>(add->operand);
    if (modRm == AT_SI_DL || modRm == AT_BX_DL) return true;
    // The ModRM byte decides how long the instruction is, displacement included, and the search
    // goes on behind all of it. For 00 00 that is two bytes further.
    const size_t length = InstructionLength(std::array{opcode::ADD_BYTE, modRm}).Total();
    add = cure.Trace().FindInstructionOfKind(opcode::ADD_BYTE, add->position + static_cast<int64_t>(length));
  }
  return false;
}

// The decryptor's own 64 bytes are the key, over and over.
ByteView LoadTequilaBody(NamedCure& cure, int operation) {
  const auto key = cure.BytesAt<64>(cure.entryOffset);
  const ByteSpan body = cure.ReadIntoBuffer(cure.entryOffset - 2400, 768);
  // The key starts again every 64 bytes, counted from the start of the body. Byte 652, where the
  // check begins, is decoded with key[12], as 652 = 10 * 64 + 12.
  for (size_t i = 0; i < body.size(); ++i)
    body.SetU8(i, ApplyByteOperation(operation, body.U8(i), key[i % key.size()]));
  return body;
}

// ---- BW.Test1

int OperationOfRegField(int field) {
  // These are the numbers that x86 gives the operations in the middle three bits of the ModRM
  // byte.
  switch (field) {
    case 0: return BYTE_ADD;
    case 5: return BYTE_SUBTRACT;
    case 6: return BYTE_XOR;
    default: return NO_OPERATION;
  }
}

}  // namespace

NamedCureResult CureHaifa(NamedCure& cure) {
  const auto prefix = cure.FindInstructionOfKind(opcode::CS_PREFIX);
  const auto cipher = prefix ? DecryptorOperationOf(cure.BytesAt<3>(prefix->position + 1)) : std::nullopt;
  const int64_t entry = cure.entryOffset;
  if (!cipher || !cure.Confirm(HAIFA_CHECK, cipher->Load(cure, entry + 51, 20))) return NAMED_CURE_NOT_THIS;

  // The host's length is itself kept encrypted in the body. It is taken out as a number before the
  // next load reuses the buffer.
  const int64_t hostLength = cipher->Load(cure, entry + 1612, 4).U32(0);
  if (!cure.isExeFile) return RestoreStart(cure, cipher->Load(cure, entry + 1582, 3), hostLength);
  return RestoreHeader(cure, cipher->Load(cure, entry + 2343, 9), {.ip = 0, .cs = 2, .ss = 7, .sp = 5},
                       hostLength);
}

NamedCureResult CureHareKrsna(NamedCure& cure) {
  // The virus begins where the host ended, 7786 bytes before the entry point: an entry at 10000
  // means a host of 2214 bytes. Zero or less cannot be this virus, and the search is skipped.
  const int64_t hostLength = cure.entryOffset - 7786;
  const std::optional<HareKrsnaBody> body =
      hostLength > 0 ? FindHareKrsnaBody(cure, hostLength) : std::nullopt;
  if (!body || !cure.Confirm()) return NAMED_CURE_NOT_THIS;

  // Both layers come off here, first the cipher and then the inversion. An EXE file uses all eight
  // bytes as header words, a COM file the first three as its start.
  const ByteView kept = InvertBytes(body->cipher.Load(cure, body->position + 343, 8));
  return cure.isExeFile ? RestoreHeader(cure, kept, IP_CS_SP_SS, hostLength)
                        : RestoreStart(cure, kept.Sub(0, 3), hostLength);
}

NamedCureResult CureCampana(NamedCure& cure) {
  constexpr uint8_t XOR_BL = 0xF3;
  constexpr uint8_t ADD_BL = 0xC3;
  constexpr size_t START_DISTANCE = 239;
  const auto decode = cure.FindInstructionOfKind(opcode::BYTE_ARITHMETIC);
  // Without a find this is 0, which equals neither constant, so the routine returns before decode
  // is used below.
  const auto modRm = static_cast<uint8_t>(decode ? decode->operand : 0);
  if (modRm != XOR_BL && modRm != ADD_BL) return NAMED_CURE_NOT_THIS;
  // The operand holds the ModRM byte in its low half and the key in its high half: 0x5AF3 means
  // XOR BL with 0x5A.
  const ByteCipher cipher = {modRm == XOR_BL ? BYTE_XOR : BYTE_ADD,
                             static_cast<uint8_t>(decode->operand >> 8)};
  const int64_t position = cure.entryOffset + 79;
  if (!cure.Confirm(CAMPANA_CHECK, cipher.Load(cure, position, 32))) return NAMED_CURE_NOT_THIS;

  const ByteSpan body = cure.ReadIntoBuffer(position, cure.End() - position);
  // Also catches the empty span that comes back when the rest of the file does not fit the buffer.
  // Without this the subtraction below would wrap round.
  if (body.size() < START_DISTANCE) return NAMED_CURE_FAILED;
  // The body was read up to the end of the file, so this is the place 239 bytes before the end.
  // Only these three bytes are decoded, as the second read brought the encrypted bytes back.
  return RestoreStart(cure, cipher.Decode(body.Sub(body.size() - START_DISTANCE, 3)), cure.End() - 3784);
}

NamedCureResult CureTequila(NamedCure& cure) {
  if (!cure.isExeFile) return NAMED_CURE_NOT_THIS;
  const bool xors = cure.FindInstructionOfKind(opcode::XOR_BYTE).has_value();
  if (!xors && !cure.FindInstructionOfKind(opcode::ADD_BYTE)) return NAMED_CURE_NOT_THIS;
  // Zero bytes read as ADD, so the closer look at those waits until the body has matched.
  const ByteView body = LoadTequilaBody(cure, xors ? BYTE_XOR : BYTE_ADD);
  if (!body.Matches(652, TEQUILA_CHECK) || !(xors || AddsDlThroughPointer(cure)) || !cure.Confirm()) {
    return NAMED_CURE_NOT_THIS;
  }
  cure.exeHeader.checksum = 0;
  // CS and SS lose 0x10 each, so that a kept 0x0110 becomes 0x0100. SP is not among the kept
  // words.
  return RestoreHeader(cure, body, {.ip = 0, .cs = 2, .ss = 4, .fromPsp = true}, cure.End() - 2468);
}

NamedCureResult CureBWTest1(NamedCure& cure) {
  // By the last three bits of a ModRM byte, from 4 on.
  constexpr InstructionKind POINTER_LOADS[] = {opcode::MOV_SI, opcode::MOV_DI, opcode::MOV_BP,
                                               opcode::MOV_BX};
  const auto decode = cure.FindInstructionOfKind(opcode::BYTE_ARITHMETIC);
  // Only register fields 4 to 7 name a pointer that the table covers. For ModRM 0x35 the field is
  // 5, and 5 & 3 = 1 picks MOV DI.
  if (!decode || (decode->operand & 4) == 0) return NAMED_CURE_NOT_THIS;
  const auto pointer = cure.FindInstructionOfKind(POINTER_LOADS[decode->operand & 3]);
  if (!pointer) return NAMED_CURE_NOT_THIS;
  // A displacement of 0 may stand between the ModRM byte and the key.
  const auto [modRm, first, second] = cure.BytesAt<3>(decode->position + 1);
  // The bytes 35 5A give the key 0x5A at once. In 75 00 5A the first byte after the ModRM is the
  // zero displacement, so the key is the second.
  const ByteCipher cipher = {OperationOfRegField(RegFieldOf(modRm)), first != 0 ? first : second};
  const ByteView body = cipher.Load(cure, PositionInFile(cure, pointer->operand), 256);
  if (!cure.Confirm(BW_TEST1_CHECK, body.Sub(2))) return NAMED_CURE_NOT_THIS;

  const int64_t entry = cure.entryOffset;
  // A COM host's first three bytes lie unencrypted just before the entry point, and the host ends
  // where they begin.
  if (!cure.isExeFile) return RestoreStart(cure, cure.BytesAt<3>(entry - 3), entry - 3);
  return RestoreHeader(cure, body, {.ip = 172, .cs = 170, .ss = 176, .sp = 174}, entry);
}

}  // namespace kavalon
