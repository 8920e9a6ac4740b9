// Viruses whose decryptor lies in pieces that jump to one another.

#include "engine/cures/ciphers.h"
#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

// ---- One-Half

struct RunningKeyDecryptor {
  // An address as the decryptor uses it in memory. PositionInFile has to turn it into a place in
  // the file.
  uint16_t bodyAddress;
  uint16_t key;
  uint16_t step;
};

// Relies on the order of the instructions: the first MOV loads the address of the body, the second
// the key, and the ADD after them holds the step. Only the last find is tested, so FindNext must
// give nothing when the find before it is missing.
std::optional<RunningKeyDecryptor> ReadRunningKeyDecryptor(NamedCure& cure) {
  const auto address = cure.FindInstructionOfKind(KIND_MOV_IMMEDIATE);
  const auto key = FindNext(cure, KIND_MOV_IMMEDIATE, address);
  const auto step = FindNext(cure, KIND_ADD_IMMEDIATE, key);
  if (!step) return std::nullopt;
  return RunningKeyDecryptor{address->operand, key->operand, step->operand};
}

// The pieces of the decryptor were written over the host's own bytes.
void RestoreBytesUnderPieces(NamedCure& cure, ByteView body) {
  constexpr size_t PIECE_COUNT = 10;
  constexpr size_t PIECE_SIZE = 10;
  const ByteView addresses = body.Sub(42);
  const ByteView hostBytes = body.Sub(64);
  for (size_t i = 0; i < PIECE_COUNT; ++i) {
    // Piece 3, for example, has its address at 42 + 6 = 48 of the body and its ten host bytes at
    // 64 + 30 = 94.
    cure.WriteAt(PositionInFile(cure, addresses.U16(2 * i)), hostBytes.Sub(PIECE_SIZE * i, PIECE_SIZE));
  }
}

// ---- Invisible-Man

struct InvisibleManDecryptor {
  uint8_t key;
  uint8_t step;
  int64_t end;  // where the search for its loop goes on
};

std::optional<InvisibleManDecryptor> ReadInvisibleManDecryptor(NamedCure& cure) {
  // The first two MOVs only lead to the third, which loads key and step together. An operand of
  // 0x2A5C means key 0x5C and step 0x2A.
  const auto second = FindNext(cure, KIND_MOV_IMMEDIATE, cure.FindInstructionOfKind(KIND_MOV_IMMEDIATE));
  const auto keys = FindNext(cure, KIND_MOV_IMMEDIATE, second);
  const auto decode = FindNext(cure, KIND_XOR_BX_DL, FindNext(cure, KIND_ADD_IMMEDIATE, keys));
  if (!decode) return std::nullopt;
  return InvisibleManDecryptor{.key = static_cast<uint8_t>(keys->operand),
                               .step = static_cast<uint8_t>(keys->operand >> 8),
                               .end = decode->position + 4};
}

// Where the jump after the decryptor's loop leads. One jump to the next instruction may come before it.
std::optional<int64_t> FindExitTarget(NamedCure& cure, const InvisibleManDecryptor& decryptor) {
  Tracer tracer = cure.Trace();
  const auto loop = tracer.FindInstructionOfKind(opcode::LOOP, decryptor.end);
  // LOOP is two bytes long, so the search starts just behind it.
  auto jump = loop ? tracer.FindInstructionOfKind(KIND_JUMP, loop->position + 2, false) : std::nullopt;
  // A displacement of 0 leads to the next instruction, so this is the filler. It is stepped over
  // by its own length, two bytes for a short jump and three for a near one.
  if (jump && jump->operand == 0) {
    const int fillerSize = cure.ByteAt(jump->position) == opcode::JMP_SHORT ? 2 : 3;
    jump = tracer.FindInstructionOfKind(KIND_JUMP, jump->position + fillerSize, false);
  }
  return jump ? tracer.FollowJumpAt(jump->position) : std::nullopt;
}

ByteView DecryptInvisibleManBody(NamedCure& cure, int64_t position, const InvisibleManDecryptor& decryptor) {
  // The key belongs to the first of these bytes and changes by the step from there, so the
  // position must be exactly where the encryption begins.
  return XorBytesStepping(cure.ReadIntoBuffer(position, 222), decryptor.key, decryptor.step);
}

}  // namespace

NamedCureResult CureOneHalf(NamedCure& cure) {
  constexpr int VIRUS_LENGTH = 3544;
  constexpr size_t HOST_START = 16;
  const std::optional<RunningKeyDecryptor> decryptor = ReadRunningKeyDecryptor(cure);
  if (!decryptor) return NAMED_CURE_NOT_THIS;
  const ByteSpan body = cure.ReadIntoBuffer(PositionInFile(cure, decryptor->bodyAddress), VIRUS_LENGTH);
  // A wrong address can make the read fall short or leave the body empty. This has to be caught
  // before the decoding below, which counts on the full length.
  if (!cure.Ok()) return NAMED_CURE_NOT_THIS;
  // The key grows with the offset: with key 0x1000 and step 3, offset 2 gets 0x1006.
  XorOverlappingWords(body, VIRUS_LENGTH, [&](int i) { return decryptor->key + i * decryptor->step; });
  if (!cure.Confirm(ONE_HALF_CHECK, body.Sub(1551))) return NAMED_CURE_NOT_THIS;

  // Works from the same decoded body as the start restored below, so nothing may load the buffer
  // in between.
  RestoreBytesUnderPieces(cure, body);
  if (!cure.isExeFile) return RestoreStart(cure, body.Sub(HOST_START, 3), cure.End() - VIRUS_LENGTH);
  ExeHeader header = ExeHeader::Parse(body.Sub(HOST_START));
  header.checksum = 0;
  // In an EXE header this is the word at 26, which would be 16 + 26 = 42 of the body. The
  // addresses of the pieces begin there, so it cannot be taken from the body.
  header.overlayNumber = 0;
  return RestoreStart(cure, header.ToBytes(), cure.End() - VIRUS_LENGTH);
}

NamedCureResult CureInvisibleMan(NamedCure& cure) {
  constexpr int CODE_OFFSET = 192;
  const std::optional<InvisibleManDecryptor> decryptor = ReadInvisibleManDecryptor(cure);
  const std::optional<int64_t> code = decryptor ? FindExitTarget(cure, *decryptor) : std::nullopt;
  if (!code) return NAMED_CURE_NOT_THIS;
  // The exit jump leads 192 bytes into the encrypted part. Of the 222 bytes decoded, the last 30
  // are therefore the code that the check is compared with.
  const ByteView body = DecryptInvisibleManBody(cure, *code - CODE_OFFSET, *decryptor);
  if (!cure.Confirm(INVISIBLE_MAN_CHECK, body.Sub(CODE_OFFSET))) return NAMED_CURE_NOT_THIS;

  const int64_t hostLength = cure.End() - 2926;
  if (!cure.isExeFile) return RestoreStart(cure, body.Sub(30, 3), hostLength);
  // CS and SS were kept 0x10 too high and are lowered by that much. SP is not among the kept
  // words.
  return RestoreHeader(cure, body, {.ip = 20, .cs = 22, .ss = 24, .fromPsp = true}, hostLength);
}

}  // namespace kavalon
