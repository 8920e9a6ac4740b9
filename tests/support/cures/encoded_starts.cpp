// Specimens of COM files whose virus keeps the host's first bytes encoded. Where it can, the record puts
// back more bytes than are encoded, so that decoding one too many shows as well.
#include <bit>

#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

// For a routine that reads the bytes itself. Puts the host's start at the offset of the block.
ByteSpan KeepInBlock(Layout& file, ByteSpan block, int offset, int count) {
  // The record is made to read noise and write it back, so the host's start comes out right only
  // when the routine swaps that noise for the bytes in the block.
  file.ReadByRecord(count, count);
  block.Put(offset, file.TakeStart(count));
  return block;
}

// The routine cuts the file at the entry point.
Layout& CutAtEntry(Collection& all, int id) {
  Layout& file = all.Com(id);
  file.record.comDescriptor.virusLength = 0;
  return file;
}

// Each key is whatever noise lies at the given distance from the end, well behind the kept bytes,
// which start 6500 before it.
void AddByteKeysAtTheEnd(Collection& all) {
  struct Row {
    int id, distance, count;
  };
  constexpr Row ROWS[] = {{7, 1, 3},     {93, 1, 3},    {95, 1, 5},   {100, 11, 3}, {102, 2, 3},
                          {126, 420, 3}, {256, 277, 3}, {275, 18, 3}, {261, 7, 4},  {141, 130, 3}};
  for (const Row& row : ROWS) {
    Layout& file = all.Com(row.id);
    const int key = file.Tail(row.distance).U8(0);
    // Eight bytes are put back but only three to five are encoded, so a decoder that runs one byte
    // too far spoils a byte that reaches the host.
    XorBytes(file.KeepByRecord(8).Sub(0, row.count), key);
    if (row.id != 141) continue;
    // This one also loses the word at offset 18, which is kept under the same key.
    file.Tail(6).Put(0, file.Take({CHECKSUM}));
    XorBytes(file.Tail(6, 2), key);
  }
  Layout& id248 = all.Com(248);
  // Subtracting here means that the cure adds. With a key of 0x20, 0x10 is kept as 0xF0, and 0xF0
  // + 0x20 wraps back to 0x10.
  AddToBytes(id248.KeepByRecord(8).Sub(0, 3), -id248.Tail(63).U8(0));

  Layout& id15 = all.Com(15);
  XorBytes(id15.KeepByRecord(8).Sub(0, 3), id15.Tail(5).U8(0), id15.Tail(4).U8(0));

  for (const auto& [id, distance, bias] : {std::array{118, 464, 100}, std::array{119, 540, -122}}) {
    Layout& file = all.Com(id);
    int key = file.Tail(distance).U8(0) + bias;
    // The mask keeps the count within 0 to 7 even when the bias makes the key negative: 21 - 122 =
    // -101 gives 3, then 4 and 5 for the next bytes.
    for (uint8_t& byte : file.KeepByRecord(8).Sub(0, 3)) byte = std::rotr(byte, key++ & 7);
  }

  Layout& id231 = all.Com(231);
  const ByteSpan start = id231.KeepByRecord(8);
  // Both encoded copies are made before the record's bytes are spoiled below. Byte 2 shares its
  // key with byte 1, since distance 1017 is the second half of the word at 1018.
  id231.Tail(1000).SetU16(0, start.U16(0) ^ id231.Tail(1018).U16(0));
  id231.Tail(995).SetU8(0, start.U8(2) ^ id231.Tail(1017).U8(0));
  XorBytes(start.Sub(0, 3), 0x5A);

  for (const auto [id, distance] : Members{{250, 688}, {252, 692}}) {
    for (const int direction : DIRECTIONS) {
      Layout& file = all.Com(id);
      file.Tail(8).SetU8(0, direction);
      // The key runs from the front of the block, so the host's first byte, at offset 126, gets
      // the 127th key: from 16 that is 143 going up, and -111, or 145 as a byte, going down.
      XorRunningKey(KeepInBlock(file, file.Tail(distance, 132), 126, 4), file.Tail(12).U8(0), direction);
    }
  }
}

void AddKeysAtTheStart(Collection& all) {
  Layout& id234 = all.Com(234);
  const ByteSpan summed = id234.KeepByRecord(8);
  // KeepByRecord has to come first, because the key is made from the jump it writes: an entry at
  // 3001 gives the operand 0x0BB6 and the key 0xB6 + 0x0B + 3 = 0xC4.
  XorBytes(summed.Sub(0, 3), id234.infected[1] + id234.infected[2] + 3);

  Layout& id5 = all.Com(5);
  const ByteSpan inverted = id5.KeepByRecord(8);
  int key = id5.infected[3];
  // Each key comes from the last key, not from the byte, so two of them alternate: 0x10 leads to
  // 0xEE, 0x10, 0xEE, 0x10.
  for (uint8_t& byte : inverted.Sub(0, 4)) byte ^= key = ~(key + 1);

  Layout& id236 = all.Com(236);
  const int operand = id236.Entry() - 3;
  XorBytes(KeepInBlock(id236, id236.At(operand + 289, 3), 0, 3), id236.At(operand + 11).U8(0));

  Layout& id152 = CutAtEntry(all, 152);
  XorOverlappingWords(id152.KeepByRecord(14, 1), 14, id152.Entry() - 3);

  // These stand in front of their host.
  for (const int id : {55, 56}) {
    Layout& file = all.Com(id, 524);
    // The whole host moves up by 524 bytes, so no jump is written and TakeStart is not used.
    file.At(524).Put(0, file.original);
    XorWords(file.At(524, 2), file.At(13).U16(0));
    file.record.comDescriptor = {
        .seekOffset = 524, .readCount = 4, .writeCount = 4, .postRoutineId = file.id};
  }
}

void AddWordKeys(Collection& all) {
  struct Row {
    int id, distance, words, lead, count;
  };
  constexpr Row ROWS[] = {{142, 7, 2, 0, 8},   {143, 7, 2, 1, 3},   {188, 520, 2, 0, 8},  {189, 696, 2, 0, 8},
                          {190, 797, 2, 0, 8}, {195, 546, 2, 0, 8}, {125, 914, 12, 1, 22}};
  for (const Row& row : ROWS) {
    Layout& file = all.Com(row.id);
    // A spare byte is read behind the host's so that whole words fit: row 125 encodes 12 words,
    // which are 1 + 22 + 1 bytes.
    XorWords(file.KeepByRecord(row.count, row.lead, 1).Sub(0, 2 * row.words), file.Tail(row.distance).U16(0));
  }
  for (const Row& row : {Row{162, 24, 2, 1, 3}, Row{164, 19, 3, 1, 4}}) {
    Layout& file = all.Com(row.id);
    // Has to be set before KeepByRecord, which aims the jump at Entry().
    file.entryOffset = 7;
    XorWords(file.KeepByRecord(row.count, row.lead, 1).Sub(0, 2 * row.words),
             file.At(file.Entry() + row.distance).U16(0));
  }
  for (const auto [id, distance] : Members{{264, 922}, {266, 928}}) {
    Layout& file = all.Com(id);
    // The byte in front makes the host's first byte the high half of a word, so a borrow from the
    // low half reaches it. The host's fourth byte stays plain.
    AddToWords(file.KeepByRecord(4, 1).Sub(0, 4), -file.Tail(distance).U16(0));
  }
  for (const int id : {144, 268, 269}) {
    Layout& file = id == 144 ? all.Com(id) : CutAtEntry(all, id);
    const ByteSpan kept = file.KeepByRecord(8);
    XorBytes(kept.Sub(0, 1), file.Tail(6).U8(0));
    XorWords(kept.Sub(1, 2), file.Tail(7).U16(0));
  }
  Layout& id8 = all.Com(8);
  XorWords(KeepInBlock(id8, id8.Tail(183, 4), 1, 3), id8.Tail(7).U16(0));

  Layout& id29 = all.Com(29);
  XorWords(KeepInBlock(id29, id29.Tail(1701, 32), 0, 32), id29.Tail(1817).U16(0));

  Layout& id120 = all.Com(120);
  id120.original[0] = opcode::JMP_NEAR;
  const ByteSpan block = KeepInBlock(id120, id120.Tail(16, 4), 1, 3);
  // The opcode is blanked in the block, so the routine has to supply the jump that the host began
  // with.
  block.SetU8(1, 0);
  XorOverlappingWords(block, 4, id120.Tail(312).U16(0));
}

void AddFixedKeys(Collection& all) {
  XorBytes(all.Com(151).KeepByRecord(8).Sub(0, 3), 1);
  XorBytes(all.Com(229).KeepByRecord(8).Sub(0, 3), 0xFF);
  XorBytes(all.Com(246).KeepByRecord(8).Sub(0, 5), 5, -1);
  XorOverlappingWords(CutAtEntry(all, 153).KeepByRecord(9, 1), 9, 0x033D);

  Layout& id196 = all.Com(196);
  // The fourth byte catches the lowest bit of the third, which the shift below pushes out. What
  // falls out of the fourth is noise.
  const ByteSpan shifted = KeepInBlock(id196, id196.Tail(1535, 4), 0, 3);
  int carry = 1;
  for (uint8_t& byte : shifted) {
    const int bits = carry << 8 | byte;
    byte = bits >> 1;
    carry = bits & 1;
  }

  const ByteSpan rotated = all.Com(214).KeepByRecord(124);
  // Word 0 turns by 4 bits and word 59 by 63. The last two of the 62 words stay plain.
  for (int i = 0; i < 60; ++i) rotated.SetU16(2 * i, std::rotr(rotated.U16(2 * i), i + 4));

  const ByteSpan chained = all.Com(224).KeepByRecord(32);
  // Going down, each byte is mixed with a neighbour that is already encoded, up to byte 27, which
  // uses the plain byte 29. The cure therefore has to go up, while that neighbour is still
  // encoded.
  for (int i = 27; i >= 0; --i) chained.SetU8(i, chained.U8(i) ^ chained.U8(i + 2));
}

void AddPositionKeys(Collection& all) {
  // The key depends on the file's length and on the byte's place. Words overlap, so a byte gets
  // the low half of its own key and the high half of the one before.
  const auto encode = [](const Layout& file, ByteSpan bytes, int count, int e, int f) {
    for (int i = 0; i < count; ++i) XorWords(bytes.Sub(i, 2), (file.End() + i - e) ^ (f - i));
  };
  struct Row {
    int id, distance, size, e, f, offset;
  };
  constexpr Row ROWS[] = {{62, 1669, 15, 1413, 1669, 11},
                          {63, 1626, 9, 1370, 1626, 6},
                          {65, 1666, 15, 1410, 1666, 11},
                          {66, 1672, 15, 1416, 1672, 11},
                          {64, 6223, 14, 5967, 6098, 11}};
  for (const Row& row : ROWS) {
    Layout& file = all.Com(row.id);
    encode(file, KeepInBlock(file, file.Tail(row.distance, row.size), row.offset, 3), 15, row.e, row.f);
  }
  Layout& id201 = all.Com(201);
  encode(id201, id201.KeepByRecord(3, 1), 4, 1400, 1656);
}

// A long decryptor's steps, undone from the last to the first.
void AddManySteps(Collection& all) {
  Layout& file = all.Com(154);
  const ByteSpan body = KeepInBlock(file, file.At(file.Entry() + 92, 729), 544, 3);
  XorBytes(body.Sub(544, 3), 1);
  for (size_t at = 0; at < body.size(); at += 2) {
    const ByteSpan word = body.Sub(at, 2);
    // Sums on this byte drop their carry while those on the word pass it on, so steps of the two
    // kinds cannot be merged: 0x00FF + 57 is 0x0038 here but 0x0138 as a word.
    const ByteSpan low = body.Sub(at, 1);
    XorBytes(low, 0xFF);
    AddToBytes(low, -1);
    XorWords(word, 0x2FF5 ^ 0xEAA0);
    AddToWords(word, 20409 + 25142);
    AddToBytes(low, -1);
    AddToWords(word, -1 - 26959);
    AddToBytes(low, 57);
    AddToWords(word, -1 - 1123 - 27309 - 1);
  }
}

}  // namespace

void AddEncodedStarts(Collection& all) {
  AddByteKeysAtTheEnd(all);
  AddKeysAtTheStart(all);
  AddWordKeys(all);
  AddFixedKeys(all);
  AddPositionKeys(all);
  AddManySteps(all);
}

}  // namespace kavalon::specimens
