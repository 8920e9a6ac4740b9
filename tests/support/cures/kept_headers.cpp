// Specimens of EXE files whose virus keeps the host's header, or words of it, in the clear.
#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

// Its virus keeps the low half of the host's length.
Layout& WithHostLengthAt(Collection& all, int id, int distance) {
  Layout& file = all.Exe(id);
  // Only the low 16 bits fit: a host of 70003 bytes is kept as 4467, so this word alone does not
  // give the length.
  file.Tail(distance).SetU16(0, file.Host());
  file.LeaveLengthToRoutine();
  return file;
}

// Its virus's signature lies so far into it.
Layout& WithHitAt(Collection& all, int id, int offset) {
  Layout& file = all.Exe(id);
  // A position in the file, not in the virus; the callers below count their places from it.
  file.hitPosition = file.Host() + offset;
  file.LeaveLengthToRoutine();
  return file;
}

void AddWholeHeaders(Collection& all) {
  struct Row {
    int id, words, header;
  };
  constexpr Row ROWS[] = {{16, 2752, 2746}, {17, 2928, 2922}, {18, 2989, 2983}, {19, 2893, 2887},
                          {20, 2973, 2967}, {22, 1103, 1148}, {23, 1155, 1200}, {24, 1901, 1895},
                          {25, 2964, 2958}, {26, 2970, 2964}, {27, 3041, 3035}, {30, 3048, 3042}};
  for (const Row& row : ROWS) {
    // The length lies two bytes nearer the end than the row says. For id 16 it is at 2750 and the
    // 28 header bytes start at 2746; for 22 and 23 the header comes first.
    Layout& file = WithHostLengthAt(all, row.id, row.words - 2);
    file.Tail(row.header).Put(0, file.TakeHeader());
  }
  WithHostLengthAt(all, 21, 1045).KeepWordsByRecord();

  for (const auto [id, length] : Members{{3, 3584}, {210, 4096}}) {
    Layout& file = all.Exe(id, length);
    // The place is 4 past the host's length rounded up to a paragraph: 3001 gives 3008 + 4, while
    // 4096 is already even and gives 4100.
    file.At((file.Host() + 15) / 16 * 16 + 4).Put(0, file.TakeHeader());
  }
  for (const auto [id, distance] : Members{{92, 1568}, {212, 917}}) {
    Layout& file = all.Exe(id);
    file.Tail(distance).Put(0, file.TakeHeader());
  }
  Layout& split = all.Exe(213);
  // The segments are kept 0x10 higher than in the header, so the routine has to take that off
  // again.
  split.Tail(1565).Put(0,
                       Words({split.Take(CS) + 0x10, split.Take(IP), split.Take(SS) + 0x10, split.Take(SP)}));
  // Copied after the four words were taken, so this header holds spoiled values for them and they
  // have to come from the other place. It is also copied before TakeHeader spoils the rest.
  split.Tail(2854).Put(0, split.At(0, 28));
  split.TakeHeader();
}

void AddWordsFromTheEnd(Collection& all) {
  Layout& id6 = all.Exe(6);
  id6.Tail(563).Put(2, Words({id6.Take(CS) + 0x10, id6.Take(SS) + 0x10}));

  WithHostLengthAt(all, 37, 1791).KeepWordsByRecord();

  Layout& id89 = WithHostLengthAt(all, 89, 2532);
  id89.Tail(2661).Put(0, Words({id89.Take(CS) + 0x10, id89.Take(IP), id89.Take(SS) + 0x10, id89.Take(SP)}));

  Layout& id207 = all.Exe(207);
  // The distance goes back to the last paragraph boundary below the end, then 11 more. An end at
  // 10009 gives 9 + 11, so the words start at 9989; an end on a boundary goes back a full 16.
  id207.Tail((id207.End() - 1) % 16 + 1 + 11).Put(0, id207.Take({IP, CS, SP, SS}));

  Layout& id204 = WithHostLengthAt(all, 204, 2875);
  id204.Tail(2861).Put(0, id204.Take({MIN_ALLOC, MAX_ALLOC}));

  Layout& id237 = all.Exe(237, 731 + 200);
  const int cs = id237.Take(CS);
  // The virus is 731 bytes and 200 of filler, and this byte tells the routine how many to add.
  id237.Tail(635).SetU8(0, 200);
  // CS is kept as the infected value less the host's, so it was taken above, before the new value
  // is read here.
  id237.Tail(630).Put(0, Words({id237.Take(IP), id237.At(CS).U16(0) - cs}));
  id237.Raise(MIN_ALLOC, -12);
  id237.LeaveLengthToRoutine();

  Layout& id208 = all.Exe(208);
  // The slots from which the record restores SS and SP get a wrong value and the host's length.
  // The next line gives the infected header its own SS and SP back, and the routine has to leave
  // those two alone.
  id208.KeepWordsByRecord().Put(4, Words({0x1234, id208.Host()}));
  id208.At(SS).Put(0, ByteView(id208.original).Sub(SS, 4));
  id208.LeaveLengthToRoutine();

  Layout& id277 = all.Exe(277);
  id277.Tail(2657).SetU16(0, id277.Take(CS) + 0x10);
  id277.Tail(2509).SetU16(0, id277.Take(SS) + 0x10);
}

void AddWordsFromTheHit(Collection& all) {
  for (const int id : {31, 36}) {
    Layout& file = WithHostLengthAt(all, id, 1791);
    file.hitPosition = file.Host() + 333;
    file.At(file.hitPosition - 119).Put(0, file.Take({SP, SS, IP, CS}));
  }
  Layout& id33 = WithHitAt(all, 33, 144);
  id33.At(id33.hitPosition - 128).Put(0, id33.Take({SP, SS, IP, CS}));

  Layout& id202 = WithHitAt(all, 202, 186);
  id202.At(id202.hitPosition - 119).Put(0, id202.Take({SP, SS, IP, CS}));

  Layout& id239 = WithHitAt(all, 239, 21);
  id239.At(id239.hitPosition + 433).Put(0, id239.Take({CS, IP}));

  Layout& id238 = WithHitAt(all, 238, 2220);
  const int cs = id238.Take(CS);
  id238.At(id238.hitPosition - 705).SetU16(0, id238.Take(IP));
  id238.At(id238.hitPosition - 705).SetU16(4, id238.At(CS).U16(0) - cs);

  for (const int minAlloc : {0, 50}) {
    Layout& file = WithHitAt(all, 216, 1061);
    file.SetHostBytes(MIN_ALLOC, Words({minAlloc}));
    // A zero is left as it is, so the routine may take 1 off only when the field is not zero: 51
    // goes back to 50, and 0 stays 0.
    if (minAlloc != 0) file.Raise(MIN_ALLOC, 1);
    // CS is counted back from the host's last paragraph, not from the infected CS: for 3001 bytes
    // that is 187 - 4 = 183, where the header says 181.
    file.At(file.Host() + 1053)
        .Put(0, Words({file.Take(IP), file.Host() / 16 - HEADER_PARAGRAPHS - file.Take(CS)}));
  }
}

void AddWordsFromTheEntry(Collection& all) {
  Layout& id61 = all.Exe(61);
  // Take works CS and IP out from Entry(), so the offset is set first.
  id61.entryOffset = 9;
  id61.At(id61.Entry() + 1997).Put(0, id61.Take({IP, CS, SS, SP}));

  Layout& id165 = all.Exe(165);
  const int cs = id165.Take(CS);
  id165.At(id165.Entry() + 4).Put(0, Words({id165.Take(IP), id165.At(CS).U16(0) - cs}));

  Layout& id87 = all.Exe(87, 3445);
  id87.entryOffset = 300;
  id87.At(id87.Entry() - 230).Put(0, Words({id87.Take(IP), id87.Take(CS) + 0x10}));
  id87.At(id87.Entry() - 124).Put(0, Words({id87.Take(SS) + 0x10, id87.Take(SP)}));
  id87.LeaveLengthToRoutine();
}

// The virus displaces five bytes at the entry point, takes their relocations along and adds one of its own.
void AddPatchedEntry(Collection& all, int hostRelocations) {
  constexpr int ENTRY_IP = 100;
  constexpr int TABLE = 28;
  Layout& file = all.Exe(179, 1600, all.ComLength());
  // Where the displaced bytes will lie in the loaded image, which starts behind the header.
  // Relocations are counted from there.
  const int keptAt = file.End() - 1174 - HEADER_PARAGRAPHS * 16;
  file.SetHostBytes(IP, Words({ENTRY_IP, 0}));
  file.SetHostBytes(RELOCATIONS, Words({hostRelocations}));
  if (hostRelocations != 0) {
    // The first three entries are near misses, just below, just above and in another segment, and
    // have to stay. The last two lie at the entry point.
    file.SetHostBytes(TABLE, Words({keptAt - 1, 0, keptAt + 6, 0, keptAt, 1, ENTRY_IP, 0, ENTRY_IP + 5, 0}));
    // Only those two follow the displaced bytes, so the routine has to move them back to 100 and
    // 105.
    file.At(TABLE + 12).Put(0, Words({keptAt, 0, keptAt + 5, 0}));
  }
  // The slot behind the table is zero in the host, so the entry added next has to be wiped as well
  // as uncounted.
  file.SetHostBytes(TABLE + 4 * hostRelocations, Bytes(4));
  file.At(TABLE + 4 * hostRelocations).Put(0, Words({ENTRY_IP + 3, 7}));
  file.Raise(RELOCATIONS, 1);

  const ByteSpan entry = file.At(HEADER_PARAGRAPHS * 16 + ENTRY_IP, 5);
  // The bytes are copied away before the next line spoils them in place.
  file.Tail(1174).Put(0, entry);
  XorBytes(entry, 0x5A);
  file.LeaveLengthToRoutine();
}

void AddCorrectedFields(Collection& all) {
  const auto add = [&all](int id) -> Layout& {
    Layout& file = all.Exe(id);
    file.KeepWordsByRecord();
    return file;
  };
  for (const auto [id, amount] :
       Members{{2, 88}, {10, 28}, {11, 93}, {12, 107}, {13, 108}, {197, 64}, {242, 16}, {243, 9}}) {
    add(id).Raise(MIN_ALLOC, amount);
  }
  Layout& least = add(240);
  // The two sides of a limit: 1 raised by 19 gives 20, which has to go back to 1, while the plain
  // 19 of the next specimen has to stay.
  least.SetHostBytes(MIN_ALLOC, Words({1}));
  least.Raise(MIN_ALLOC, 19);
  add(240).SetHostBytes(MIN_ALLOC, Words({19}));

  Layout& id127 = add(127);
  id127.Tail(33).Put(0, id127.Take({MIN_ALLOC, MAX_ALLOC}));
  Layout& id136 = add(136);
  id136.Tail(23).Put(0, id136.Take({MIN_ALLOC}));
  for (const auto [id, distance] : Members{{155, 887}, {156, 717}}) {
    Layout& file = add(id);
    file.Tail(distance).Put(0, file.Take({CHECKSUM}));
  }
  // Zeroed in the expected host only. The infected file keeps its noise there, which the routine
  // has to clear.
  for (const int id : {78, 186, 198, 241}) ByteSpan(add(id).original).SetU16(CHECKSUM, 0);
  for (const int id : {9, 131, 157}) add(id);

  Layout& id129 = all.Exe(129);
  // SS is not kept anywhere; it is only raised in the header, so the routine subtracts the amount.
  id129.KeepWordsByRecord({CS, IP, SP});
  id129.Raise(SS, 119);
  for (const auto [id, amount] : Members{{45, 74}, {46, 77}, {47, 87}, {48, 87}, {49, 90}}) {
    Layout& file = all.Exe(id);
    AddToWords(file.KeepWordsByRecord({CS, IP, SP}).Sub(0, 2), 0x10);
    file.Raise(SS, amount);
  }
}

}  // namespace

void AddKeptHeaders(Collection& all) {
  AddWholeHeaders(all);
  AddWordsFromTheEnd(all);
  AddWordsFromTheHit(all);
  AddWordsFromTheEntry(all);
  AddPatchedEntry(all, 5);
  AddPatchedEntry(all, 0);
  AddCorrectedFields(all);
}

}  // namespace kavalon::specimens
