/*
 * Takes keys, jump targets and lengths from the infected file to find where the host ends and to
 * decode what the virus kept. Bad values mark the cure as corrupted, and SetHostLength then leaves
 * the length alone.
 */
#include "engine/cures/routines/steps.h"

#include "engine/cures/ciphers.h"

namespace kavalon {

std::optional<uint8_t> RequiredKeyBeforeEnd(Cure& cure, int distance) {
  uint8_t key = 0;
  if (cure.Trace().ReadAll(cure.End() - distance, {&key, 1})) return key;
  cure.FailAsCorrupted();
  return std::nullopt;
}

bool SetHostLength(Cure& cure, int64_t length) {
  if (!cure.Ok()) return false;
  return length > 0 ? cure.SetLength(length) : cure.FailAsCorrupted();
}

int64_t JumpTarget(Cure& cure) {
  const int64_t target = cure.FollowJumpAtInCureFile(0);
  // A bad target is still returned; CutAtJumpTarget is stopped by the Ok() test in SetHostLength.
  if (cure.Ok() && (target <= 0 || target >= cure.End())) cure.FailAsCorrupted();
  return target;
}

bool CutAtJumpTarget(Cure& cure, int bytesBefore) {
  return SetHostLength(cure, JumpTarget(cure) - bytesBefore);
}

bool WriteResizedHeader(Cure& cure) {
  SetExeSizeFields(cure.cureHeader, cure.Length());
  return cure.WriteExeHeader(cure.cureHeader);
}

int64_t StartKeptAfterPadding(const Cure& cure, int virusLength) {
  const int64_t hostEnd = cure.Length() - virusLength;
  // Rounds up to 16 bytes: a hostEnd of 1001 gives 1008 + 4 = 1012, and so does 1008.
  return ((hostEnd + PARAGRAPH_SIZE - 1) & -PARAGRAPH_SIZE) + 4;
}

ByteSpan DecodeWithCountingKey(ByteSpan bytes, uint8_t key, uint8_t countingInstruction) {
  constexpr uint8_t INC_AX = 0x40;
  const int step = countingInstruction == INC_AX ? 1 : -1;
  // The key steps before the first byte: 5 starts as 6 with INC, else as 4.
  return XorBytesStepping(bytes, key + step, step);
}

std::array<uint8_t, 132> CountingKeyBody(Cure& cure, int distance) {
  auto body = cure.BytesAt<132>(cure.End() - distance);
  DecodeWithCountingKey(body, ByteBeforeEnd(cure, 12), ByteBeforeEnd(cure, 8));
  return body;
}

}  // namespace kavalon
