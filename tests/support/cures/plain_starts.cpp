// Specimens of COM files whose virus keeps the host's first bytes in the clear: at a place that has to be
// worked out, in pieces, or behind a trailer.
#include <string_view>
#include <utility>

#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

void AddPlacesFromTheJump(Collection& all) {
  for (const auto [id, offset] : Members{{226, -22}, {228, 105}, {233, 5442}}) {
    Layout& file = all.Com(id).AsLocator(3);
    // Keeps the place for the offset of -22 inside the virus: 50 - 3 - 22 is 25 bytes past the
    // host.
    file.entryOffset = 50;
    file.At(file.Entry() - 3 + offset).Put(0, file.TakeStart(3));
  }
  Layout& id205 = all.Com(205).AsLocator(3);
  id205.entryOffset = 2500;
  // Comes to 509 bytes past the host, which needs the large entry offset above.
  id205.At(id205.Entry() - 3 + 6 - 1994).Put(0, id205.TakeStart(3));
  id205.Tail(2879).SetU16(0, id205.Host());
  id205.LeaveLengthToRoutine();

  Layout& id206 = all.Com(206, 648).AsLocator(3);
  id206.At(id206.Entry() + 515).Put(0, id206.TakeStart(3));

  Layout& id145 = all.Com(145).AsLocator(3);
  id145.entryOffset = 5;
  id145.KeepByRecord(3);
  // This is the entry offset, not the virus's length of 7008. The host ends 5 bytes before the
  // place the jump leads to.
  id145.record.comDescriptor.virusLength = 5;

  // These two read the bytes themselves.
  for (const auto [id, offset] : Members{{138, 21}, {158, 938 - 3}}) {
    Layout& file = all.Com(id).AsLocator(3);
    // The record reads nothing but still writes three bytes, which the routine has to fetch.
    file.ReadByRecord(0, 3);
    file.At(file.Entry() + offset).Put(0, file.TakeStart(3));
    if (id == 158) file.record.comDescriptor.virusLength = 0;
  }
}

void AddOtherPlaces(Collection& all) {
  for (const auto [id, length] : Members{{4, 3584}, {211, 4096}}) {
    Layout& file = all.Com(id, length).AsLocator(28);
    file.At((file.Host() + 15) / 16 * 16 + 4).Put(0, file.TakeStart(28));
  }
  Layout& id209 = all.Com(209).AsLocator(3);
  // Gives the record a correct offset again after AsLocator spoiled it, so the routine only has
  // the length left to find.
  id209.KeepByRecord(3);
  id209.Tail(2766).SetU16(0, id209.Host());
  id209.LeaveLengthToRoutine();

  // The host is cut to whole paragraphs, because its length is kept as a paragraph number: 3001
  // becomes 2992, which is 187 * 16.
  Layout& id215 = all.Com(215, 900, all.ComLength() / 16 * 16).AsLocator(6);
  id215.At(id215.Host() + 11).Put(0, id215.TakeStart(6));
  // Written after TakeStart, which spoils the first six bytes and would change this word.
  id215.At(4).SetU16(0, id215.Host() / 16);
  id215.LeaveLengthToRoutine();

  Layout& id223 = all.Com(223).AsLocator(24);
  const int paragraph = id223.Host() / 16;
  // Rounding down is enough here, as the length stays in the record: a host of 3001 gives 16 *
  // (187 + 16) + 1015 = 4263.
  id223.At(16 * (paragraph + 16) + 1015).Put(0, id223.TakeStart(24));
  id223.At(22).SetU16(0, paragraph);

  for (const int textOffset : {200, 511}) {
    Layout& file = all.Com(219, 3083 - textOffset).AsLocator(3);
    file.record.comDescriptor.seekOrigin = SeekOrigin::END;
    // In both files the text lies 327 bytes past the host and the start 2231. Only the length
    // behind them differs, so the text's offset in this window tells the routine both the virus's
    // length and where the start is.
    file.Tail(2756).Put(textOffset, AsBytes("COMMAND.COM"));
    file.Tail(852 - textOffset).Put(0, file.TakeStart(3));
    file.LeaveLengthToRoutine();
  }
}

// Moves some of the bytes that the record reads to a place of their own.
void Scatter(Layout& file, ByteSpan piece, int distance) {
  // The copy has to be made before the next line spoils what the record reads.
  file.Tail(distance).Put(0, piece);
  XorBytes(piece, 0x5A);
}

void AddScattered(Collection& all) {
  struct Piece {
    int offset, size, distance;
  };
  const std::pair<int, std::vector<Piece>> rows[] = {
      {57, {{0, 2, 656}, {2, 2, 649}, {4, 2, 642}}},
      {58, {{0, 2, 725}, {2, 2, 718}, {4, 2, 711}}},
      {91, {{0, 2, 162}, {2, 2, 164}, {4, 2, 160}}},
      {60, {{0, 2, 930}, {2, 1, 923}}},
      {76, {{2, 1, 827}}},
      {77, {{2, 1, 787}}},
      {185, {{2, 1, 692}}},
      {199, {{2, 2, 693}}},
  };
  for (const auto& [id, pieces] : rows) {
    Layout& file = all.Com(id);
    const ByteSpan kept = file.KeepByRecord(8);
    // What is not scattered stays good in the record's bytes, so the routine has to replace these
    // pieces and no others.
    for (const Piece& piece : pieces) Scatter(file, kept.Sub(piece.offset, piece.size), piece.distance);
  }
  // These hosts began with a jump of their own.
  for (const auto [id, distance] :
       Members{{111, 8}, {112, 55}, {113, 71}, {114, 4}, {115, 47}, {116, 11}, {117, 12}, {191, 0}}) {
    Layout& file = all.Com(id);
    // Set before KeepByRecord, which copies from the original. The kept opcode is then blanked, so
    // the routine has to supply it. For 191 the operand stays with the record.
    file.original[0] = opcode::JMP_NEAR;
    const ByteSpan kept = file.KeepByRecord(8);
    kept.SetU8(0, 0);
    if (distance != 0) Scatter(file, kept.Sub(1, 2), distance);
  }
}

void AddRearranged(Collection& all) {
  for (const int id : {50, 51}) {
    const ByteSpan kept = all.Com(id).KeepByRecord(3, 0, 4);
    // The host's third byte ends up as the last of the seven that are read, behind the three that
    // are written.
    std::swap(kept.data()[2], kept.data()[6]);
  }
  for (const auto [id, first] : Members{{159, 1}, {192, 0}}) {
    const ByteSpan kept = all.Com(id).KeepByRecord(8);
    std::swap(kept.data()[first], kept.data()[first + 1]);
  }
  for (const int id : {272, 273}) {
    Layout& file = all.Com(id);
    if (id == 272) file.original[0] = opcode::JMP_NEAR;
    const ByteSpan kept = file.KeepByRecord(8);
    // The bytes are raised separately, with no carry between them: 0xFE becomes 0x01 and the next
    // byte still goes up by only 1.
    AddToBytes(kept.Sub(1, 1), 3);
    AddToBytes(kept.Sub(2, 1), 1);
    Scatter(file, kept.Sub(0, 1), id == 273 ? 1 : 2);
    if (id == 272) continue;
    file.Tail(8).SetU16(0, file.Host());
    file.record.comDescriptor.virusLength = 0;
  }
  // EXE files that became COM files, with the virus in the empty space of their header.
  struct Row {
    int id, position, count;
  };
  for (const Row& row : {Row{225, 96, 10}, Row{276, 62, 448}}) {
    Layout& file = all.Com(row.id);
    ByteSpan(file.original).Put(0, AsBytes("MZ"));
    // Zeroed in the expected host only, so the routine has to clear the noise that the infected
    // file has there.
    ByteSpan(file.original).Sub(row.position, row.count).Fill(0);
    // The signature is blanked in the kept bytes, so the routine has to write MZ itself.
    file.KeepByRecord(8).SetU16(0, 0);
  }
}

struct Trailer {
  // Both distances count from the end of the file, trailer included. A startCount of 0 means that
  // the record's bytes are already good.
  int id;
  std::string_view text;
  int textDistance, length, startDistance, startCount = 3;
};

constexpr std::string_view DOWNLOADED = "This file was down";
constexpr std::string_view ARRESTED = "ARRESTED DEVELOPME";
constexpr Trailer TRAILERS[] = {
    {67, ARRESTED, 221, 473, 649},
    {68, DOWNLOADED, 128, 128, 529},
    {69, "Beware the Beast-N", 65, 41, 445},
    {71, DOWNLOADED, 128, 128, 1525},
    {72, "Interceptor - (c) ", 670, 473, 600},
    {73, DOWNLOADED, 128, 128, 261},
    {74, ARRESTED, 221, 471, 604},
    {70, "CPU test:\a  all ri", 27, 29, 162},
    {70, DOWNLOADED, 128, 128, 256, 6},
    {59, "! WARNING !! THIS IS A VIRUS !! ", 471, 474, 0, 0},
    {267, DOWNLOADED, 601, 601, 23722},
    {270, "Violator Strain B4", 4759, 128, 256},
};

// Each with its trailer, and with a text that only begins like the trailer's.
void AddTrailers(Collection& all) {
  for (const Trailer& trailer : TRAILERS) {
    // Row 267 keeps its start 23722 bytes from the end, beyond the usual 7008, so the virus is
    // made long enough to hold it.
    const int length = std::max(ANY_LENGTH, trailer.startDistance);
    Layout& with = all.Com(trailer.id, length + trailer.length);
    // The record leaves the trailer out, so the routine has to add its length once it finds the
    // text.
    with.record.comDescriptor.virusLength = length;
    with.Tail(trailer.textDistance).Put(0, AsBytes(trailer.text));
    Scatter(with, with.KeepByRecord(8).Sub(0, trailer.startCount), trailer.startDistance);

    Layout& without = all.Com(trailer.id, length);
    without.Tail(trailer.textDistance).Put(0, AsBytes(trailer.text));
    // Changes the last character alone, so a routine that compares too little takes this for a
    // trailer. Here the start and the length in the record are already right.
    XorBytes(without.Tail(trailer.textDistance).Sub(trailer.text.size() - 1, 1), 1);
    without.KeepByRecord(8);
  }
}

}  // namespace

void AddPlainStarts(Collection& all) {
  AddPlacesFromTheJump(all);
  AddOtherPlaces(all);
  AddScattered(all);
  AddRearranged(all);
  AddTrailers(all);
}

}  // namespace kavalon::specimens
