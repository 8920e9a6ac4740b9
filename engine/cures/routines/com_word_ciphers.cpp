// Routines that decode the stored bytes of the generic COM restore word by word. Where the host's bytes begin
// at an odd place in the virus's words, the stored bytes begin one byte before them.

#include <bit>

#include "engine/cures/ciphers.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// ---- One key for every word

template <int KeyDistance, int Words>
bool XorStoredWords(Cure& cure) {
  // Stored counts bytes, hence the doubling: two words are four bytes. The same key, read from the
  // file, is applied to each of them.
  XorWords(Stored(cure, 2 * Words), WordBeforeEnd(cure, KeyDistance));
  return cure.Ok();
}

// One byte more than the host's is decoded at least, because the host's bytes start in the middle
// of a word. Row 143 decodes two words, which is four bytes, then drops the first and keeps three.
template <int KeyDistance, int Words, int HostBytes>
bool XorWordsAtOddPlace(Cure& cure) {
  XorStoredWords<KeyDistance, Words>(cure);
  // Dropping must follow decoding. If the bytes moved first, each would meet the other half of the
  // key.
  DropFirstStoredByte(cure, HostBytes);
  return cure.Ok();
}

// As above, but the key lies a fixed offset behind the place the file's first jump leads to. Row
// 164 decodes six bytes and keeps four of those after the first.
template <int KeyOffset, int Words, int HostBytes>
bool XorWordsWithKeyAtJumpTarget(Cure& cure) {
  XorWords(Stored(cure, 2 * Words), cure.WordAt(JumpTarget(cure) + KeyOffset));
  DropFirstStoredByte(cure, HostBytes);
  return cure.Ok();
}

bool XorWordsKeptElsewhere(Cure& cure) {
  // The four bytes are decoded in a local copy. Only the last three reach the buffer, since the
  // first one merely completes the word.
  auto kept = cure.BytesAt<4>(cure.End() - 183);
  cure.Buffer().Put(0, XorWords(kept, WordBeforeEnd(cure, 7)).Sub(1));
  return cure.Ok();
}

bool XorSixteenWordsKeptElsewhere(Cure& cure) {
  // The 32 bytes must be in the buffer before the second step, which decodes sixteen words there
  // in place.
  return StoreAt(cure, 0, cure.End() - 1701, 32) && XorStoredWords<1817, 16>(cure);
}

// The first stored byte is the high half of a word.
bool XorHalfWordAndWord(Cure& cure) {
  // With the key 0x1234 the first byte is XORed with 0x12, the next with 0x34 and the third with
  // 0x12, just as if a full word had started one byte earlier.
  const uint16_t key = WordBeforeEnd(cure, 7);
  XorBytes(Stored(cure, 1), key >> 8);
  XorWords(cure.Buffer().Sub(1, 2), key);
  return cure.Ok();
}

// The cut comes first, so the key's distance from the end is looked up only after it has
// succeeded.
bool XorHalfWordAndWordAndCut(Cure& cure) { return CutAtJumpTarget(cure) && XorHalfWordAndWord(cure); }

template <int KeyDistance>
bool AddKeyAtOddPlace(Cure& cure) {
  AddToWords(Stored(cure, 4), WordBeforeEnd(cure, KeyDistance));
  DropFirstStoredByte(cure, 4);
  return cure.Ok();
}

// The key is read from offset 13 while the virus still stands at the front. Removing the 524
// leading bytes first would put other bytes at that offset.
bool XorFirstWordAndRemoveVirus(Cure& cure) {
  XorWords(Stored(cure, 2), cure.WordAt(13));
  return RemoveLeadingBytes(cure, 524);
}

bool XorFirstWordAndRemoveVirusOfExe(Cure& cure) {
  cure.cureHeader.signature = EXE_SIGNATURE;
  return XorFirstWordAndRemoveVirus(cure);
}

// The rotation grows by one with each word: the first turns by 4 bits, so 0x1234 becomes 0x2341,
// and the second by 5. At the thirteenth the count is 16, which leaves a 16-bit word as it is.
bool RotateWordsByPlace(Cure& cure) {
  const ByteSpan stored = cure.Buffer();
  for (int word = 0; word < 60; ++word) stored.SetU16(2 * word, std::rotl(stored.U16(2 * word), word + 4));
  return true;
}

// ---- Words that overlap

bool XorOverlappingAndCut(Cure& cure, uint16_t key, int count) {
  XorOverlappingWordsWith(cure.Buffer(), count, key);
  DropFirstStoredByte(cure, count);
  return CutAtJumpTarget(cure);
}

// The jump operand is passed as an argument, so it is read before the helper changes the buffer or
// cuts the file.
bool XorOverlappingWithJumpOperand(Cure& cure) { return XorOverlappingAndCut(cure, JumpOperand(cure), 14); }

bool XorOverlappingWithFixedKey(Cure& cure) { return XorOverlappingAndCut(cure, 0x033D, 9); }

// Only the displacement of the host's jump is recovered. The first two decoded bytes are ignored
// and the opcode is supplied here.
bool RebuildJumpFromOverlappingWords(Cure& cure) {
  auto kept = cure.BytesAt<4>(cure.End() - 16);
  XorOverlappingWordsWith(kept, 4, WordBeforeEnd(cure, 312));
  cure.Buffer().Put(0, std::array{opcode::JMP_NEAR, kept[2], kept[3]});
  return cure.Ok();
}

// The keys are the decryptor's own registers: the word's address in memory, and the count that is left.
ByteSpan XorWithAddressAndCount(const Cure& cure, ByteSpan bytes, int words, int addressDistance,
                                int firstCount) {
  // In the rows below, the distance used for the address is 256 less than the distance of the
  // bytes themselves, because DOS loads a COM file at offset 256 of its segment. For a file of
  // 10000 bytes, row 62 gives the address 8587 and the count 1669, so the first key is 0x218B ^
  // 0x0685 = 0x270E. The next is 0x218C ^ 0x0684 = 0x2708.
  const int64_t firstAddress = cure.Length() - addressDistance;
  return XorOverlappingWords(bytes, words, [=](int i) { return (firstAddress + i) ^ (firstCount - i); });
}

template <int Distance, size_t Count, int AddressDistance, int FirstCount, int StartOffset>
bool DecodeByPosition(Cure& cure) {
  // Decoding has to begin at the virus's own first encoded byte, since each key depends on the
  // position. The host's three bytes are then picked out by StartOffset: row 62 reads 15 bytes and
  // takes those at offsets 11 to 13.
  auto kept = cure.BytesAt<Count>(static_cast<uint16_t>(cure.Length()) - Distance);
  cure.Buffer().Put(0,
                    XorWithAddressAndCount(cure, kept, 15, AddressDistance, FirstCount).Sub(StartOffset, 3));
  return cure.Ok();
}

bool DecodeStoredByPosition(Cure& cure) {
  XorWithAddressAndCount(cure, cure.Buffer(), 4, 1400, 1656);
  DropFirstStoredByte(cure, 3);
  return true;
}

// ---- A long fixed decryptor

// Its instructions in their order, but for two NOTs at the start that cancel out.
uint16_t RunFixedDecryptor(uint16_t word) {
  // Adds as an 8-bit register does, without a carry into the high byte: 0x12FF plus 1 gives
  // 0x1200. For that reason these steps cannot be merged with the 16-bit additions around them.
  const auto addToLowByte = [&word](int value) {
    word = (word & 0xFF00) | static_cast<uint8_t>(word + value);
  };
  word += 1 + 27309 + 1123 + 1;
  addToLowByte(-57);
  word += 26959 + 1;
  addToLowByte(1);
  word -= 25142 + 20409;
  word ^= 0xEAA0 ^ 0x2FF5;
  addToLowByte(1);
  return word ^ 0x00FF;
}

bool EmulateFixedDecryptor(Cure& cure) {
  const ByteSpan body = cure.ReadIntoBuffer(JumpTarget(cure) + 92, 729);
  for (size_t offset = 0; offset < body.size(); offset += 2)
    body.SetU16(offset, RunFixedDecryptor(body.U16(offset)));
  // The host's start lies at offset 544 of the decoded body and goes to the front of the buffer.
  // It has one more layer, an XOR with 1, which is taken off after the move.
  body.Put(0, body.Sub(544, 3));
  XorBytes(body.Sub(0, 3), 1);
  return cure.Ok();
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {8, XorWordsKeptElsewhere},
    {29, XorSixteenWordsKeptElsewhere},
    {55, XorFirstWordAndRemoveVirusOfExe},
    {56, XorFirstWordAndRemoveVirus},
    {62, DecodeByPosition<1669, 15, 1413, 1669, 11>},
    {63, DecodeByPosition<1626, 9, 1370, 1626, 6>},
    {64, DecodeByPosition<6223, 14, 5967, 6098, 11>},
    {65, DecodeByPosition<1666, 15, 1410, 1666, 11>},
    {66, DecodeByPosition<1672, 15, 1416, 1672, 11>},
    {120, RebuildJumpFromOverlappingWords},
    {125, XorWordsAtOddPlace<914, 12, 22>},
    {142, XorStoredWords<7, 2>},
    {143, XorWordsAtOddPlace<7, 2, 3>},
    {144, XorHalfWordAndWord},
    {152, XorOverlappingWithJumpOperand},
    {153, XorOverlappingWithFixedKey},
    {154, EmulateFixedDecryptor},
    {162, XorWordsWithKeyAtJumpTarget<24, 2, 3>},
    {164, XorWordsWithKeyAtJumpTarget<19, 3, 4>},
    {188, XorStoredWords<520, 2>},
    {189, XorStoredWords<696, 2>},
    {190, XorStoredWords<797, 2>},
    {195, XorStoredWords<546, 2>},
    {201, DecodeStoredByPosition},
    {214, RotateWordsByPlace},
    {264, AddKeyAtOddPlace<922>},
    {266, AddKeyAtOddPlace<928>},
    {268, XorHalfWordAndWordAndCut},
    {269, XorHalfWordAndWordAndCut},
};
// clang-format on

}  // namespace

CureFamily WordCipherRoutines() { return ROWS; }

}  // namespace kavalon
