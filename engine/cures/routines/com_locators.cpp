// Routines that run before the generic COM restore, and tell it where the host's first bytes are kept or how
// long the virus is.

#include "engine/cures/byte_search.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// A COM file lies within one segment, so its offsets wrap at 16 bits.
bool StartIsKeptAt(Cure& cure, uint16_t offset) {
  cure.comDescriptor.seekOffset = offset;
  return cure.Ok();
}

bool VirusBeginsAt(Cure& cure, int64_t position) {
  cure.comDescriptor.virusLength = cure.Length() - position;
  return cure.Ok();
}

template <int VirusLength>
bool LocateAfterPadding(Cure& cure) {
  return StartIsKeptAt(cure, StartKeptAfterPadding(cure, VirusLength));
}

template <int Offset>
bool LocateByJumpOperand(Cure& cure) {
  return StartIsKeptAt(cure, JumpOperand(cure) + Offset);
}

template <int Offset>
bool LocateByCheckedJump(Cure& cure) {
  return cure.ByteAt(0) == opcode::JMP_NEAR && LocateByJumpOperand<Offset>(cure);
}

bool LocateByJumpOfKnownLength(Cure& cure) {
  const int target = JumpOperand(cure) + NEAR_JUMP_SIZE;
  return target == cure.Length() - 648 ? StartIsKeptAt(cure, target + 515) : cure.FailAsCorrupted();
}

template <int Distance>
bool TakeHostLength(Cure& cure) {
  return VirusBeginsAt(cure, WordBeforeEnd(cure, Distance));
}

// The only one whose offset may be negative.
bool LocateBeforeJumpAndTakeLength(Cure& cure) {
  cure.comDescriptor.seekOffset = JumpOperand(cure) + 6 - 1994;
  return TakeHostLength<2879>(cure);
}

bool LocateByHostParagraphs(Cure& cure) {
  const int hostLength = cure.WordAt(4) * PARAGRAPH_SIZE;
  return StartIsKeptAt(cure, hostLength + 11) && VirusBeginsAt(cure, hostLength);
}

bool LocateByVirusSegment(Cure& cure) {
  return StartIsKeptAt(cure, (cure.WordAt(22) + 16) * PARAGRAPH_SIZE + 1015);
}

// The virus's length varies, and a text in its body shows by how much.
bool LocateByText(Cure& cure) {
  // Enough for the text to begin at any of the first 512 bytes.
  const auto body = cure.BytesAt<522>(cure.End() - 2756);
  if (!cure.Ok()) return false;
  const std::optional<size_t> found = FindBytes(body, AsBytes("COMMAND.COM"));
  if (!found) return cure.FailAsCorrupted();
  // The offset is always negative, which means something only from the end.
  if (cure.comDescriptor.seekOrigin != SeekOrigin::END) return false;
  cure.comDescriptor.seekOffset = static_cast<int>(*found) - 852;
  cure.comDescriptor.virusLength = 3083 - *found;
  return true;
}

bool CutAtJump(Cure& cure) { return CutAtJumpTarget(cure); }

bool CutAtJumpAndTakeStart(Cure& cure) {
  cure.comDescriptor.virusLength = 0;
  return CutAtJumpTarget(cure) && StoreAt(cure, 0, cure.Length() + 21, 3);
}

bool CutByOperandAndTakeStart(Cure& cure) {
  const int operand = JumpOperand(cure);
  return StoreAt(cure, 0, operand + 938, 3) && SetHostLength(cure, operand + NEAR_JUMP_SIZE);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {4, LocateAfterPadding<3584>},
    {138, CutAtJumpAndTakeStart},
    {145, CutAtJump},
    {158, CutByOperandAndTakeStart},
    {205, LocateBeforeJumpAndTakeLength},
    {206, LocateByJumpOfKnownLength},
    {209, TakeHostLength<2766>},
    {211, LocateAfterPadding<4096>},
    {215, LocateByHostParagraphs},
    {219, LocateByText},
    {223, LocateByVirusSegment},
    {226, LocateByCheckedJump<-22>},
    {228, LocateByCheckedJump<105>},
    {233, LocateByJumpOperand<5442>},
};
// clang-format on

}  // namespace

CureFamily ComLocators() { return ROWS; }

}  // namespace kavalon
