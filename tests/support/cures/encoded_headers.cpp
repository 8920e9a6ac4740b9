// Specimens of EXE files whose virus keeps the host's header, or words of it, encoded.
#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

// Puts the bytes at the offset of a block at the end of the file, and returns the block.
ByteSpan Block(Layout& file, int distance, int size, int offset, ByteView bytes) {
  // The block returned may be larger than the bytes put into it. A caller that encodes it also
  // encodes the noise around them, and anything placed there earlier.
  file.Tail(distance).Put(offset, bytes);
  return file.Tail(distance, size);
}

void AddWholeHeaders(Collection& all) {
  Layout& id28 = all.Exe(28);
  // The key is whatever the noise holds at 1813 from the end. That lies outside both blocks, so
  // encoding the first leaves the key intact for the second.
  XorWords(Block(id28, 1725, 4, 0, Words({id28.Host()})), id28.Tail(1813).U16(0));
  XorWords(Block(id28, 1697, 32, 0, id28.TakeHeader()), id28.Tail(1813).U16(0));
  id28.LeaveLengthToRoutine();

  // The host has an overlay: its page fields cover less than the file.
  Layout& id227 = all.Exe(227);
  // Two pages with 17 bytes in the last make 512 + 17 = 529 bytes. The change must come before the
  // header is copied into its block, so that the kept copy has it too.
  ByteSpan(id227.original).Put(LAST_PAGE, Words({17, 2}));
  XorBytes(id227.At(RELOCATIONS, 18), 0x11);
  XorBytes(Block(id227, 3898, 24, 0, ByteView(id227.original).Sub(0, 24)), 0xFF);

  Layout& id245 = all.Exe(245);
  XorBytes(Block(id245, 149, 10, 0, id245.Take({SS, SP, CHECKSUM, IP, CS})), 10, -1);
}

void AddByteKeys(Collection& all) {
  for (const auto [id, distance] :
       Members{{94, 567}, {96, 628}, {97, 639}, {98, 486}, {99, 469}, {101, 524}, {103, 494}, {104, 1516}}) {
    Layout& file = all.Exe(id);
    XorBytes(Block(file, distance, 11, 0, file.Take({IP, CS, SP, SS})), file.Tail(1).U8(0));
  }
  Layout& id14 = all.Exe(14);
  // SS and SP at 14 and IP and CS at 20 lie in the same 24 bytes, so these must be in place before
  // the next line encodes the whole block.
  id14.Tail(117).Put(14, id14.Take({SS, SP}));
  XorBytes(Block(id14, 117, 24, 20, id14.Take({IP, CS})), id14.Tail(5).U8(0), id14.Tail(4).U8(0));

  Layout& id140 = all.Exe(140);
  XorBytes(Block(id140, 6, 6, 0, id140.Take({CHECKSUM, IP, CS})), id140.Tail(130).U8(0));

  Layout& id168 = all.Exe(168, 1600);
  XorBytes(Block(id168, 1428, 12, 0, id168.Take({IP, CS, SS, SP})), id168.Tail(1596).U8(0));
  id168.LeaveLengthToRoutine();

  Layout& id274 = all.Exe(274);
  XorBytes(Block(id274, 1175, 4, 0, id274.Take({IP, CS})), id274.Tail(18).U8(0));
  XorBytes(Block(id274, 30, 4, 0, id274.Take({SP, SS})), id274.Tail(18).U8(0));

  for (const auto [id, distance] : Members{{249, 688}, {251, 692}}) {
    // One specimen for each direction of the running key, with the direction noted in the file
    // itself.
    for (const int direction : DIRECTIONS) {
      Layout& file = all.Exe(id);
      file.Tail(8).SetU8(0, direction);
      // Offset 121 lies inside the 132 bytes encoded below, so SP has to be stored first. The
      // three words at 126 fill the block to its end.
      file.Tail(distance).SetU16(121, file.Take(SP));
      // CS and SS are kept 0x10 above their header values: 0x0123 is stored as 0x0133.
      const Bytes words = Words({file.Take(IP), file.Take(CS) + 0x10, file.Take(SS) + 0x10});
      XorRunningKey(Block(file, distance, 132, 126, words), file.Tail(12).U8(0), direction);
    }
  }

  Layout& id222 = all.Exe(222);
  id222.Tail(801).Put(2, id222.Take({SS, SP}));
  const ByteSpan chain = Block(id222, 801, 12, 8, id222.Take({IP, CS}));
  // Each byte is combined with the one two places before it, which is already encoded. After a
  // first byte of A0, the values 11 and 22 at 2 and 4 become B1 and then 22 ^ B1 = 93. Going
  // upwards is essential, and the first two bytes stay plain.
  for (size_t at = 2; at < chain.size(); ++at) chain.SetU8(at, chain.U8(at) ^ chain.U8(at - 2));
  id222.Raise(MIN_ALLOC, 131);
}

void AddWordKeys(Collection& all) {
  Layout& id257 = all.Exe(257);
  // The key is subtracted here, so decoding adds it. The host's words begin one byte into the
  // block, so each straddles two of the encoded words, and a borrow passes between its halves.
  AddToWords(Block(id257, 592, 10, 1, id257.Take({CS, IP, SP, SS})), -id257.Tail(738).U16(0));

  Layout& id258 = all.Exe(258);
  // The byte that comes first in the file is the high half of the key, the reverse of what U16
  // reads: 12 34 gives 0x1234.
  XorWords(Block(id258, 645, 8, 0, id258.Take({CS, IP, SP, SS})),
           id258.Tail(821).U8(0) << 8 | id258.Tail(820).U8(0));

  Layout& id259 = all.Exe(259);
  AddToWords(Block(id259, 637, 8, 1, id259.Take({CS, IP, SP})), -id259.Tail(784).U16(0));

  Layout& id260 = all.Exe(260);
  AddToWords(Block(id260, 641, 6, 0, id260.Take({CS, IP, SP})), -id260.Tail(790).U16(0));

  Layout& id278 = all.Exe(278);
  XorOverlappingWords(Block(id278, 123, 10, 0, id278.Take({SS, SP, CHECKSUM, IP, CS})), 10, 0x7776);

  struct Row {
    int id, key, block, offset;
  };
  for (const Row& row : {Row{163, 19, 426, 1}, Row{161, 24, 811, 0}}) {
    Layout& file = all.Exe(row.id);
    file.entryOffset = 5;
    // Here the block and its key are counted from the entry point, not from the end of the file.
    const ByteSpan block = file.At(file.Entry() + row.block, 12);
    block.Put(row.offset, file.Take({IP, CS, SS, SP}));
    XorWords(block, file.At(file.Entry() + row.key).U16(0));
  }
}

// The record finds the words, and the routine decodes them.
void AddStoredWords(Collection& all) {
  const ByteSpan id160 = all.Exe(160).KeepWordsByRecord();
  AddToWords(id160.Sub(0, 2), 0x10);
  AddToWords(id160.Sub(4, 2), 0x10);

  for (const auto [id, distance] : Members{{262, 884}, {263, 922}, {265, 928}}) {
    Layout& file = all.Exe(id);
    AddToWords(file.KeepWordsByRecord(), -file.Tail(distance).U16(0));
    // For these ids the restored file is expected to have a checksum of zero, whatever the host
    // had.
    ByteSpan(file.original).SetU16(CHECKSUM, 0);
  }

  Layout& id230 = all.Exe(230);
  const ByteSpan words = id230.KeepWordsByRecord();
  AddToWords(words.Sub(0, 2), 0x10);
  AddToWords(words.Sub(4, 2), 0x10);
  // The key covers only the first two words, and comes after the additions. The order matters:
  // with key 0x30, a byte 0x20 gives 0x30 ^ 0x30 = 0, but the other way round 0x10 + 0x10 = 0x20.
  XorBytes(words.Sub(0, 4), id230.Tail(597).U8(0));

  Layout& id232 = all.Exe(232);
  XorBytes(id232.KeepWordsByRecord(), id232.Tail(5376).U8(0) + id232.Tail(5375).U8(0));
  Layout& id235 = all.Exe(235);
  XorBytes(id235.KeepWordsByRecord(), id235.Tail(1553).U8(0));

  // With this key the low bytes of CS and SS borrow, and the borrow must not reach their high bytes.
  Layout& id247 = all.Exe(247);
  // The host's values and the key are set before the words are kept, since both go into what is
  // stored.
  id247.SetHostBytes(SS, Words({0x2228}));
  id247.SetHostBytes(CS, Words({0x3328}));
  id247.Tail(63).SetU8(0, 0x30);
  const ByteSpan bytes = id247.KeepWordsByRecord();
  // Byte by byte, 0x28 - 0x30 wraps to 0xF8, and the 0x10 added below makes it 0x08. The high byte
  // 0x33 becomes 0x03 on its own. Word arithmetic would have taken one more from it.
  AddToBytes(bytes.Sub(0, 6), -0x30);
  AddToBytes(bytes.Sub(0, 1), 0x10);
  AddToBytes(bytes.Sub(4, 1), 0x10);
}

}  // namespace

void AddEncodedHeaders(Collection& all) {
  AddWholeHeaders(all);
  AddByteKeys(all);
  AddWordKeys(all);
  AddStoredWords(all);
}

}  // namespace kavalon::specimens
