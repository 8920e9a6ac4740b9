// Routines that decode the stored bytes of the generic COM restore byte by byte.

#include "engine/cures/ciphers.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// Decodes in place. A key read from the file is fetched before the call, so the Ok() here also
// reports a failure of that read.
bool XorStored(Cure& cure, uint8_t key, int count = 3) {
  XorBytes(Stored(cure, count), key);
  return cure.Ok();
}

template <int KeyDistance, int Count = 3>
bool XorWithKeptKey(Cure& cure) {
  return XorStored(cure, ByteBeforeEnd(cure, KeyDistance), Count);
}

template <uint8_t Key>
bool XorWithFixedKey(Cure& cure) {
  return XorStored(cure, Key);
}

// The sum is cut to a byte: 0xF0 + 0x20 + 3 = 0x113 gives the key 0x13.
bool XorWithSumOfJump(Cure& cure) { return XorStored(cure, cure.ByteAt(1) + cure.ByteAt(2) + 3); }

bool XorStartFoundByJump(Cure& cure) {
  const int operand = JumpOperand(cure);
  // The jump leads to operand + 3, so the kept bytes lie 286 past its target and the key 8 past
  // it. The bytes must be in the buffer before XorStored decodes them.
  return StoreAt(cure, 0, operand + 289, 3) && XorStored(cure, cure.ByteAt(operand + 11));
}

// The virus also put its mark at offset 18, and kept the word that was there.
bool XorStartAndMarkedWord(Cure& cure) {
  const uint8_t key = ByteBeforeEnd(cure, 130);
  auto word = cure.BytesAt<2>(cure.End() - 6);
  return XorStored(cure, key) && cure.WriteAt(18, XorBytes(word, key));
}

bool XorScatteredStart(Cure& cure) {
  const auto keys = cure.BytesAt<2>(cure.End() - 1018);
  StoreAt(cure, 0, cure.End() - 1000, 2);
  StoreAt(cure, 2, cure.End() - 995, 1);
  // The second key serves bytes 1 and 2, and the first key serves byte 0 alone, hence the count of
  // 1 below.
  XorBytes(cure.Buffer().Sub(1, 2), keys[1]);
  return XorStored(cure, keys[0], 1);
}

bool XorWithCountdown(Cure& cure) {
  XorBytesStepping(Stored(cure, 5), 5, -1);
  return true;
}

bool XorWithSteppingKey(Cure& cure) {
  XorBytesStepping(Stored(cure, 3), ByteBeforeEnd(cure, 5), ByteBeforeEnd(cure, 4));
  return cure.Ok();
}

bool XorWithInvertingKey(Cure& cure) {
  uint8_t key = cure.ByteAt(3);
  for (uint8_t& byte : Stored(cure, 4)) {
    // The key changes before each use and swaps between two values: 0x10 gives ~0x11 = 0xEE, and
    // 0xEE gives ~0xEF = 0x10.
    key = ~(key + 1);
    byte ^= key;
  }
  return cure.Ok();
}

template <int Distance>
bool XorWithCountingKey(Cure& cure) {
  cure.Buffer().Put(0, ByteView(CountingKeyBody(cure, Distance)).Sub(126, 4));
  return cure.Ok();
}

bool XorWithLaterBytes(Cure& cure) {
  const ByteSpan stored = cure.Buffer();
  // Must run upwards, so that byte i + 2 is still encoded when byte i takes it. The last step
  // reads byte 29, so the buffer must hold 30 bytes.
  for (size_t i = 0; i < 28; ++i) stored.SetU8(i, stored.U8(i) ^ stored.U8(i + 2));
  return true;
}

bool AddKeptKey(Cure& cure) {
  const std::optional<uint8_t> key = RequiredKeyBeforeEnd(cure, 63);
  if (key) AddToBytes(Stored(cure, 3), *key);
  return cure.Ok();
}

template <int KeyDistance, int KeyAdjustment>
bool RotateByCountingKey(Cure& cure) {
  // The key wraps as a byte: 200 + 100 = 300 becomes 44, which turns the three bytes by 4, 5 and 6
  // places, since 8 places change nothing.
  uint8_t key = ByteBeforeEnd(cure, KeyDistance) + KeyAdjustment;
  for (uint8_t& byte : Stored(cure, 3)) byte = RotateByteLeft(byte, key++);
  return cure.Ok();
}

// The three bytes lie in four, one bit further on.
bool ShiftLeftAcrossBytes(Cure& cure) {
  const auto kept = cure.BytesAt<4>(cure.End() - 1535);
  // The top bit of each byte falls away and that of the next comes in at the bottom: 0x41 and 0x80
  // give 0x82 | 1 = 0x83.
  for (size_t i = 0; i < 3; ++i) cure.Buffer().SetU8(i, kept[i] << 1 | kept[i + 1] >> 7);
  return cure.Ok();
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {5, XorWithInvertingKey},
    {7, XorWithKeptKey<1>},
    {15, XorWithSteppingKey},
    {93, XorWithKeptKey<1>},
    {95, XorWithKeptKey<1, 5>},
    {100, XorWithKeptKey<11>},
    {102, XorWithKeptKey<2>},
    {118, RotateByCountingKey<464, 100>},
    {119, RotateByCountingKey<540, -122>},
    {126, XorWithKeptKey<420>},
    {141, XorStartAndMarkedWord},
    {151, XorWithFixedKey<0x01>},
    {196, ShiftLeftAcrossBytes},
    {224, XorWithLaterBytes},
    {229, XorWithFixedKey<0xFF>},
    {231, XorScatteredStart},
    {234, XorWithSumOfJump},
    {236, XorStartFoundByJump},
    {246, XorWithCountdown},
    {248, AddKeptKey},
    {250, XorWithCountingKey<688>},
    {252, XorWithCountingKey<692>},
    {256, XorWithKeptKey<277>},
    {261, XorWithKeptKey<7, 4>},
    {275, XorWithKeptKey<18>},
};
// clang-format on

}  // namespace

CureFamily ByteCipherRoutines() { return ROWS; }

}  // namespace kavalon
