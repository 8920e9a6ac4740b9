// Routines that complete the stored bytes of the generic COM restore, for viruses that keep the host's first
// bytes scattered or out of order.

#include "engine/cures/cure_texts.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

template <int Offset, int Distance, int Count>
bool Gather(Cure& cure) {
  return StoreAt(cure, Offset, cure.End() - Distance, Count);
}

template <int FirstDistance, int SecondDistance, int ThirdDistance>
bool GatherThreeWords(Cure& cure) {
  return Gather<0, FirstDistance, 2>(cure) && Gather<2, SecondDistance, 2>(cure) &&
         Gather<4, ThirdDistance, 2>(cure);
}

bool GatherWordAndByte(Cure& cure) { return Gather<0, 930, 2>(cure) && Gather<2, 923, 1>(cure); }

// These viruses take only hosts that begin with a near jump, and keep just its operand.
bool RebuildJump(Cure& cure) {
  cure.Buffer().SetU8(0, opcode::JMP_NEAR);
  return true;
}

template <int OperandDistance>
bool RebuildJumpWithOperand(Cure& cure) {
  return RebuildJump(cure) && Gather<1, OperandDistance, 2>(cure);
}

bool TakeThirdByteFromSeventh(Cure& cure) {
  cure.Buffer().SetU8(2, cure.Buffer().U8(6));
  return true;
}

template <int Offset>
bool SwapBytes(Cure& cure) {
  const ByteSpan pair = cure.Buffer().Sub(Offset, 2);
  std::reverse(pair.begin(), pair.end());
  return true;
}

// The host's jump is kept as the address that it leads to, 103h more in each byte by itself.
bool RebuildJumpFromAddress(Cure& cure, int64_t opcodePosition) {
  const ByteSpan stored = cure.Buffer();
  stored.SetU8(1, stored.U8(1) - 3);
  stored.SetU8(2, stored.U8(2) - 1);
  return StoreAt(cure, 0, opcodePosition, 1);
}

bool RebuildJumpKeepingOpcode(Cure& cure) { return RebuildJumpFromAddress(cure, 0); }

bool RebuildJumpAndTakeLength(Cure& cure) {
  return SetHostLength(cure, WordBeforeEnd(cure, 8)) && RebuildJumpFromAddress(cure, cure.End() - 1);
}

// The virus made a COM file of an EXE file and hid in the unused part of its header.
template <int Position, size_t Count>
bool ClearHeaderSlack(Cure& cure) {
  cure.Buffer().SetU16(0, EXE_SIGNATURE);
  return cure.WriteAt(Position, std::array<uint8_t, Count>{}, WRITE_FAILED_TEXT);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {50, TakeThirdByteFromSeventh},
    {51, TakeThirdByteFromSeventh},
    {57, GatherThreeWords<656, 649, 642>},
    {58, GatherThreeWords<725, 718, 711>},
    {60, GatherWordAndByte},
    {76, Gather<2, 827, 1>},
    {77, Gather<2, 787, 1>},
    {91, GatherThreeWords<162, 164, 160>},
    {111, RebuildJumpWithOperand<8>},
    {112, RebuildJumpWithOperand<55>},
    {113, RebuildJumpWithOperand<71>},
    {114, RebuildJumpWithOperand<4>},
    {115, RebuildJumpWithOperand<47>},
    {116, RebuildJumpWithOperand<11>},
    {117, RebuildJumpWithOperand<12>},
    {159, SwapBytes<1>},
    {185, Gather<2, 692, 1>},
    {191, RebuildJump},
    {192, SwapBytes<0>},
    {199, Gather<2, 693, 2>},
    {225, ClearHeaderSlack<96, 10>},
    {272, RebuildJumpKeepingOpcode},
    {273, RebuildJumpAndTakeLength},
    {276, ClearHeaderSlack<62, 448>},
};
// clang-format on

}  // namespace

CureFamily ScatteredStartRoutines() { return ROWS; }

}  // namespace kavalon
