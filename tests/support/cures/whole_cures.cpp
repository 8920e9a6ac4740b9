// Specimens for the routines that do the whole repair themselves.
#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

// Returns the host, where it now lies.
ByteSpan Prepend(Collection& all, int id, int length, int trailer = 0) {
  // The file grows by length plus trailer bytes, and the host goes in at offset length, so a
  // trailer leaves that many bytes behind the host. For id 32 the host begins at 1808 and five
  // more bytes follow it. The XOR runs before the host is put down; in the other order it would
  // scramble the host too.
  Layout& file = all.Com(id, length + trailer).AsWholeCure();
  XorBytes(file.At(0), 0x5A);
  file.At(length).Put(0, file.original);
  return file.At(length);
}

void AddPrepended(Collection& all) {
  for (const auto [id, length] :
       Members{{35, 1792},  {38, 1244}, {105, 1249}, {106, 897},  {107, 1413}, {108, 874},  {109, 130},
               {110, 945},  {121, 758}, {122, 114},  {123, 118},  {124, 122},  {128, 183},  {130, 601},
               {133, 342},  {134, 376}, {135, 419},  {203, 1808}, {217, 4096}, {218, 1536}, {220, 847},
               {137, 1140}, {148, 372}, {200, 391},  {79, 2454},  {80, 2576},  {81, 2646},  {82, 2900},
               {83, 3004},  {84, 3012}, {85, 4096},  {166, 427},  {167, 440},  {175, 215},  {182, 343},
               {183, 109},  {184, 93},  {187, 1536}, {193, 1302}, {194, 400}}) {
    Prepend(all, id, length);
  }
  for (const auto [id, length] :
       Members{{32, 1808}, {34, 1408}, {39, 1600}, {40, 1730}, {41, 1503}, {42, 2048}, {44, 1888}}) {
    Prepend(all, id, length, 5);
  }
  Prepend(all, 43, 2080, 6);
  // 3982 bytes in front of the host and 5752 - 3982 = 1770 behind it.
  Prepend(all, 75, 3982, 5752 - 3982);
  // Here the host's first two bytes are stored inverted, so finding the host is not enough: a cure
  // has to turn them back as well. The next two specimens do the same with a single byte that is
  // raised by 11.
  XorBytes(Prepend(all, 90, 3044).Sub(0, 2), 0xFF);
  AddToBytes(Prepend(all, 146, 1079).Sub(0, 1), 11);
  AddToBytes(Prepend(all, 147, 1074).Sub(0, 1), 11);
}

void AddStartsKeptAtTheEnd(Collection& all) {
  // Both distances count back from the end of the file. A keyDistance of 0 means that the file
  // holds no key and constantKey applies, and a constantKey of 0 leaves the kept bytes plain.
  struct Row {
    int id, keyDistance, constantKey, distance, count, length;
  };
  constexpr Row ROWS[] = {
      {169, 1596, 0, 1445, 12, 1600},   {170, 1097, 0, 1053, 8, 1110}, {171, 1104, 0, 1058, 8, 1117},
      {172, 1155, 0, 1108, 8, 1168},    {173, 0, 0, 96, 96, 96},       {174, 0, 0, 181, 181, 181},
      {176, 0, 0xBB, 370, 370, 370},    {177, 0, 0xBB, 600, 600, 600}, {178, 0, 0xCC, 650, 650, 650},
      {180, 0, 0xBB, 1600, 1600, 1600}, {181, 0, 0xFF, 221, 6, 1308},  {139, 0, 0, 879, 879, 879},
  };
  for (const Row& row : ROWS) {
    Layout& file = all.Com(row.id, row.length).AsWholeCure();
    const ByteSpan kept = file.Tail(row.distance, row.count);
    kept.Put(0, file.TakeStart(row.count));
    // The key byte lies outside the kept bytes, so XORing them cannot change it. For id 169 it is
    // 1596 from the end, while the twelve kept bytes lie 1445 to 1434 from the end.
    XorBytes(kept, row.keyDistance != 0 ? file.Tail(row.keyDistance).U8(0) : row.constantKey);
  }

  Layout& pointedAt = all.Com(132, 2219).AsWholeCure();
  pointedAt.Tail(2000).Put(0, pointedAt.TakeStart(2000));
  // The word at offset 3 holds the file offset of the stored start, 2000 bytes before the end. It
  // falls within the 2000 bytes just taken, so it is written after them.
  pointedAt.At(3).SetU16(0, pointedAt.End() - 2000);

  Layout& beforeEntry = all.Com(88, 3445).AsWholeCure();
  beforeEntry.entryOffset = 300;
  beforeEntry.At(beforeEntry.Entry() - 11).Put(0, beforeEntry.TakeStart(3));
}

// Each plain byte picks the next key from the 256 bytes before the entry point.
void AddTableKeyed(Collection& all) {
  // The first 256 bytes of body are the key table. The cipher begins at 297 and so never changes
  // the table it reads from. It ends at 2423, which is 2167 past the entry point; with the COM
  // file's entry offset of 2 that makes up the full 2169.
  const auto encode = [](ByteSpan body) {
    int key = body.U8(0);
    for (uint8_t& byte : body.Sub(297, 2126)) {
      // Kept before the XOR, because the next key depends on the plain value. A plain 0x00 picks
      // body[255], the last byte before the entry point, and a plain 0xFF picks body[0].
      const int plain = byte;
      byte ^= key;
      key = body.U8(255 - plain);
    }
  };
  Layout& com = all.Com(150, 2169).AsWholeCure();
  com.entryOffset = 2;
  // Offset 2382 is inside the range that encode covers, so the host's start must be stored before
  // encode runs. The same goes for offset 1149 in the EXE files below.
  com.At(com.Entry() - 256).Put(2382, com.TakeStart(3));
  encode(com.At(com.Entry() - 256));

  // DOS accepts either spelling of the signature, so there is a specimen for both.
  for (const char* signature : {"MZ", "ZM"}) {
    Layout& exe = all.Exe(149, 2169).AsWholeCure();
    exe.At(0).Put(0, AsBytes(signature));
    exe.At(exe.Entry() - 256).Put(1149, exe.Take({IP, CS, SS, SP}));
    encode(exe.At(exe.Entry() - 256));
  }
}

void AddHeaderRebuilders(Collection& all) {
  Layout& converted = all.Exe(271, 500, all.ComLength()).AsWholeCure();
  converted.entryOffset = 20;
  converted.TakeStart(6);

  Layout& chained = all.Exe(244, 1600).AsWholeCure();
  chained.hitPosition = chained.Host() + 30;
  const ByteSpan body = chained.At(chained.hitPosition + 76, 987);
  body.Put(957, ByteView(chained.original).Sub(2, 24));
  XorBytes(chained.At(2, 24), 0x11);
  // The starting word lies beyond the 987 bytes and stays plain. Each word is then XORed with the
  // stored word before it: from 0x1111, the words 0x2222 and 0x4444 become 0x3333 and 0x7777.
  int previous = chained.At(chained.hitPosition + 1510).U16(0);
  for (size_t at = 0; at < body.size(); at += 2) {
    previous ^= body.U16(at);
    body.SetU16(at, previous);
  }
}

// The 131 or 488 bytes that follow the virus's first four hold the host's start or header words.
Layout& Traced(Collection& all, int id, bool isExe) {
  Layout& file = (isExe ? all.Exe(id, 800) : all.Com(id, 800)).AsWholeCure();
  file.entryOffset = isExe && id != 255 ? 1 : 0;
  return file;
}

void AddTraced(Collection& all, bool isExe) {
  for (const int direction : DIRECTIONS) {
    Layout& file = Traced(all, 253, isExe);
    const ByteSpan virus = file.At(file.Host());
    const ByteSpan body = virus.Sub(4, 131);
    // Segments are stored 0x10 higher than in the header, the size in paragraphs of the 256-byte
    // prefix that DOS puts before a program. A header value of 0x20 is stored as 0x30, and a cure
    // has to take the 0x10 off again.
    if (isExe) body.SetU16(116, file.Take(SS) + 0x10);
    if (isExe) body.SetU16(123, file.Take(SP));
    body.Put(126, isExe ? Words({file.Take(IP), file.Take(CS) + 0x10}) : file.TakeStart(4));
    // The direction and the key at 697 both lie behind the enciphered bytes, so they can be read
    // before anything is deciphered.
    virus.SetU8(701, direction);
    XorRunningKey(body, virus.U8(697), direction);
  }
  for (const int mode : {0xD0, 0xD8}) {
    Layout& file = Traced(all, 254, isExe);
    const ByteSpan virus = file.At(file.Host());
    const ByteSpan body = virus.Sub(4, 488);
    body.Put(119, isExe ? Words({file.Take(IP), file.Take(CS) + 0x10}) : file.TakeStart(4));
    virus.SetU8(504, mode);
    int key = virus.U8(492);
    // The key changes before its first use and then swaps between two values. A key byte of 0x35
    // gives 0xCA, 0x35, 0xCA for mode 0xD0, and 0xCB, 0x35, 0xCB for 0xD8. Key and mode, at 492
    // and 504, lie past the last enciphered byte at 491.
    for (uint8_t& byte : body) byte ^= key = mode == 0xD0 ? ~key : -key;
  }
  Layout& plain = Traced(all, 255, isExe);
  // Nothing is enciphered here. The four EXE words fill all eight bytes, while a COM file uses
  // just the first four.
  plain.Tail(8).Put(0, isExe ? plain.Take({IP, CS, SS, SP}) : plain.TakeStart(4));
}

}  // namespace

void AddWholeCures(Collection& all) {
  AddPrepended(all);
  AddStartsKeptAtTheEnd(all);
  AddTableKeyed(all);
  AddHeaderRebuilders(all);
  AddTraced(all, false);
  AddTraced(all, true);
  // No host bytes are stored away in this specimen or the two after it; what they set is the
  // expected fate.
  all.Com(1).AsWholeCure().fate = SpecimenFate::REFUSED;
  all.Com(86).AsWholeCure().fate = SpecimenFate::REMOVED;
  // Only beside an EXE file of the same name.
  all.Com(221, 0, 8064).AsWholeCure().fate = SpecimenFate::REMOVED;
}

}  // namespace kavalon::specimens
