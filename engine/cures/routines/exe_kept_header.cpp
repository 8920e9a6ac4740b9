// EXE header routines for viruses that keep the host's header, or words of it, in plain form.
// A descriptor's virus length has 16 bits, and the lengths computed here wrap as it does.

#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// The whole header is replaced, so any field that a routine corrects by itself has to be set after
// this call.
bool TakeHeaderAt(Cure& cure, int64_t position) {
  cure.cureHeader = ExeHeader::Parse(cure.BytesAt<ExeHeader::SIZE>(position));
  return cure.Ok();
}

bool TakeWordsAt(Cure& cure, int64_t position, int count, const KeptWords& kept) {
  TakeKeptWords(cure.cureHeader, cure.ReadIntoBuffer(position, count), kept);
  return cure.Ok();
}

// The parameter is where a longer value is cut to 16 bits. Returning Ok() also reports reads that
// failed while the length was being worked out.
bool SetVirusLength(Cure& cure, uint16_t length) {
  cure.exeDescriptor.virusLength = length;
  return cure.Ok();
}

// The low 16 bits of the host's length are enough. With a file of 70000 bytes and a host of 68000,
// the kept low word is 2464; 70000 - 2464 is 67536, which wraps to the right length, 2000.
bool VirusBeginsAt(Cure& cure, int64_t position) { return SetVirusLength(cure, cure.Length() - position); }

// ---- The whole header

template <int Distance>
bool TakeHeader(Cure& cure) {
  return TakeHeaderAt(cure, cure.End() - Distance);
}

// The low word of the host's length is one of two words at that distance.
template <int Distance, int Word>
bool TakeHostLength(Cure& cure) {
  // Both words are loaded, and Word, 0 or 1, picks the one that holds the length.
  return VirusBeginsAt(cure, LoadBeforeEnd(cure, Distance, 4).U16(2 * Word));
}

template <int LengthDistance, int HeaderDistance>
bool TakeLengthAndHeader(Cure& cure) {
  // The length is the second word, two bytes nearer to the end than LengthDistance. In row 16 it
  // lies at distance 2750 and the header follows at 2746.
  return TakeHostLength<LengthDistance, 1>(cure) && TakeHeader<HeaderDistance>(cure);
}

template <int VirusLength>
bool TakeHeaderAfterPadding(Cure& cure) {
  return TakeHeaderAt(cure, StartKeptAfterPadding(cure, VirusLength));
}

bool TakeHeaderThenWords(Cure& cure) {
  // The order matters: the parsed header replaces everything, so the four words must be laid over
  // it afterwards.
  return TakeHeader<2854>(cure) &&
         TakeWordsAt(cure, cure.End() - 1565, 8, {.ip = 2, .cs = 0, .ss = 4, .sp = 6, .fromPsp = true});
}

// ---- Words at a distance from the end

bool TakeSegments(Cure& cure) {
  // Only the two segments are taken; IP and SP stay as they are in the header.
  return TakeWordsAt(cure, cure.End() - 563, 10, {.cs = 2, .ss = 4, .fromPsp = true});
}

bool TakeSegmentsKeptApart(Cure& cure) {
  return TakeWordsAt(cure, cure.End() - 2657, 2, {.cs = 0, .fromPsp = true}) &&
         TakeWordsAt(cure, cure.End() - 2509, 2, {.ss = 0, .fromPsp = true});
}

// The second word only has to be there.
template <int Distance, int SecondDistance>
bool TakeSplitHostLength(Cure& cure) {
  WordBeforeEnd(cure, SecondDistance);
  return VirusBeginsAt(cure, WordBeforeEnd(cure, Distance));
}

bool TakeSplitLengthAndWords(Cure& cure) {
  return TakeSplitHostLength<2532, 2522>(cure) &&
         TakeWordsAt(cure, cure.End() - 2661, 11, {.ip = 2, .cs = 0, .ss = 4, .sp = 6, .fromPsp = true});
}

bool TakeWordsBeforePadding(Cure& cure) {
  // The padding is 1 to 16 bytes and never zero: a length of 1600 gives 16, a length of 1601 gives
  // 1. A plain remainder would give 0 for the first.
  const int64_t padding = (cure.Length() - 1) % PARAGRAPH_SIZE + 1;
  return TakeWordsAt(cure, cure.End() - padding - 11, 8, IP_CS_SP_SS);
}

bool TakeAllocationAndLength(Cure& cure) {
  cure.cureHeader.minimumAllocation = WordBeforeEnd(cure, 2861);
  cure.cureHeader.maximumAllocation = WordBeforeEnd(cure, 2859);
  return TakeHostLength<2877, 1>(cure);
}

bool TakeRelativeEntryAndPadding(Cure& cure) {
  cure.cureHeader.ip = WordBeforeEnd(cure, 630);
  // The kept word is a distance back from the virus's segment, so the header must still hold the
  // virus's CS when it is subtracted.
  cure.cureHeader.cs -= WordBeforeEnd(cure, 628);
  cure.cureHeader.minimumAllocation += 12;
  // The virus's length varies with its padding, which is kept in one byte: a value of 5 gives 736.
  return SetVirusLength(cure, ByteBeforeEnd(cure, 635) + 731);
}

// The record's SP distance leads to the host's length, and the stack was never changed.
bool TakeLengthFromSavedSp(Cure& cure) {
  cure.exeDescriptor.ssDistance = 0;
  cure.exeDescriptor.spDistance = 0;
  return VirusBeginsAt(cure, cure.savedHeaderWords.sp);
}

// ---- Words near the signature

bool TakeWordsBeforeHit(Cure& cure, int before) {
  // The hit is where the signature was found, so these words are located without regard to the end
  // of the file. They lie in the order SP, SS, IP, CS.
  return TakeWordsAt(cure, cure.HitPosition() - before, 8, {.ip = 4, .cs = 6, .ss = 2, .sp = 0});
}

bool TakeWordsBeforeHitAndSplitLength(Cure& cure) {
  return TakeWordsBeforeHit(cure, 119) && TakeSplitHostLength<1791, 1682>(cure);
}

// Both numbers count back from the hit. In row 33 the virus begins at 144 and the words lie at
// 128, which is 16 bytes into it.
template <int WordsBeforeHit, int VirusBeforeHit>
bool TakeWordsAndLengthByHit(Cure& cure) {
  return TakeWordsBeforeHit(cure, WordsBeforeHit) && VirusBeginsAt(cure, cure.HitPosition() - VirusBeforeHit);
}

bool TakeEntryAfterHit(Cure& cure) {
  return TakeWordsAt(cure, cure.HitPosition() + 433, 4, {.ip = 2, .cs = 0}) &&
         VirusBeginsAt(cure, cure.HitPosition() - 21);
}

bool TakeRelativeEntryBeforeHit(Cure& cure) {
  // The word at offset 2 is not used: IP is at 0, and at 4 is the amount by which the host's CS
  // lies below the one in the header.
  const ByteView kept = cure.ReadIntoBuffer(cure.HitPosition() - 705, 8);
  cure.cureHeader.ip = kept.U16(0);
  cure.cureHeader.cs -= kept.U16(4);
  return VirusBeginsAt(cure, cure.HitPosition() - 2220);
}

// CS is kept as its distance from the virus's own segment.
bool TakeEntryRelativeToVirus(Cure& cure) {
  ExeHeader& header = cure.cureHeader;
  const int64_t base = cure.HitPosition() - 1061;
  // Zero is left alone, since lowering it would wrap to 65535.
  if (header.minimumAllocation != 0) --header.minimumAllocation;
  TakeWordsAt(cure, base + 1053, 4, {.ip = 0, .cs = 2});
  // The header's CS holds the kept distance only until this line. With the virus at 8192, a header
  // of 32 paragraphs and a distance of 100, the virus's segment is 512 - 32 = 480 and the host's
  // CS becomes 380.
  header.cs = base / PARAGRAPH_SIZE - header.headerParagraphs - header.cs;
  return VirusBeginsAt(cure, base);
}

// ---- Words near the entry point

bool TakeWordsAfterEntry(Cure& cure) {
  return TakeWordsAt(cure, cure.cureHeader.EntryPoint() + 1997, 8, IP_CS_SS_SP);
}

bool TakeRelativeEntryAfterEntry(Cure& cure) {
  // The kept words are read through the entry point before IP and CS change, because EntryPoint()
  // is derived from them.
  const ByteView kept = cure.ReadIntoBuffer(cure.cureHeader.EntryPoint() + 4, 4);
  cure.cureHeader.ip = kept.U16(0);
  cure.cureHeader.cs -= kept.U16(2);
  return cure.Ok();
}

bool TakeWordsBeforeEntry(Cure& cure) {
  // The entry point is kept in a variable because the first call below replaces CS and IP. Asking
  // the header again for the second call would give the host's entry instead of the virus's.
  const int64_t entry = cure.cureHeader.EntryPoint();
  return TakeWordsAt(cure, entry - 230, 4, {.ip = 0, .cs = 2, .fromPsp = true}) &&
         TakeWordsAt(cure, entry - 124, 4, {.ss = 0, .sp = 2, .fromPsp = true}) && SetVirusLength(cure, 3445);
}

// The virus put a far call over the first instructions and added its relocation entry last. Entries that
// pointed into those instructions were made to point into its copy of them.
bool UndoFarCallAtEntry(Cure& cure) {
  constexpr int CALL_SIZE = 5;
  constexpr int ENTRY_SIZE = 4;
  ExeHeader& header = cure.cureHeader;
  // Without any entry there is none of the virus's to take away, and lowering the count would wrap
  // it to 65535.
  if (header.relocationCount == 0) return cure.FailAsCorrupted();
  const int64_t copy = cure.End() - 1174;
  cure.WriteAt(header.EntryPoint(), cure.BytesAt<CALL_SIZE>(copy));

  // The count drops before the end of the table is computed, so the loop passes over the virus's
  // entry and tableEnd is that entry's own position. With three entries and a table at 28, two are
  // examined and the end is 36.
  --header.relocationCount;
  const int64_t tableEnd = header.relocationTableOffset + int64_t{header.relocationCount} * ENTRY_SIZE;
  for (int64_t position = header.relocationTableOffset; position < tableEnd && cure.Ok();
       position += ENTRY_SIZE) {
    const ByteSpan entry = cure.ReadIntoBuffer(position, ENTRY_SIZE);
    // This is how far the entry points past the start of the copy, both counted from the start of
    // the code. It is signed, so an entry that points to a place before the copy comes out
    // negative and is skipped.
    const int64_t intoCopy = entry.U32(0) - (copy - header.CodeStart());
    if (intoCopy < 0 || intoCopy > CALL_SIZE) continue;
    entry.SetU32(0, header.ip + intoCopy);
    cure.WriteAt(position, entry);
  }
  // The slot that the virus's entry occupied is filled with zeros, as it no longer belongs to the
  // table.
  return cure.WriteAt(tableEnd, std::array<uint8_t, ENTRY_SIZE>{}) && SetVirusLength(cure, 1600);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {3, TakeHeaderAfterPadding<3584>},
    {6, TakeSegments},
    {16, TakeLengthAndHeader<2752, 2746>},
    {17, TakeLengthAndHeader<2928, 2922>},
    {18, TakeLengthAndHeader<2989, 2983>},
    {19, TakeLengthAndHeader<2893, 2887>},
    {20, TakeLengthAndHeader<2973, 2967>},
    {21, TakeHostLength<1045, 0>},
    {22, TakeLengthAndHeader<1103, 1148>},
    {23, TakeLengthAndHeader<1155, 1200>},
    {24, TakeLengthAndHeader<1901, 1895>},
    {25, TakeLengthAndHeader<2964, 2958>},
    {26, TakeLengthAndHeader<2970, 2964>},
    {27, TakeLengthAndHeader<3041, 3035>},
    {30, TakeLengthAndHeader<3048, 3042>},
    {31, TakeWordsBeforeHitAndSplitLength},
    {33, TakeWordsAndLengthByHit<128, 144>},
    {36, TakeWordsBeforeHitAndSplitLength},
    {37, TakeSplitHostLength<1791, 1682>},
    {61, TakeWordsAfterEntry},
    {87, TakeWordsBeforeEntry},
    {89, TakeSplitLengthAndWords},
    {92, TakeHeader<1568>},
    {165, TakeRelativeEntryAfterEntry},
    {179, UndoFarCallAtEntry},
    {202, TakeWordsAndLengthByHit<119, 186>},
    {204, TakeAllocationAndLength},
    {207, TakeWordsBeforePadding},
    {208, TakeLengthFromSavedSp},
    {210, TakeHeaderAfterPadding<4096>},
    {212, TakeHeader<917>},
    {213, TakeHeaderThenWords},
    {216, TakeEntryRelativeToVirus},
    {237, TakeRelativeEntryAndPadding},
    {238, TakeRelativeEntryBeforeHit},
    {239, TakeEntryAfterHit},
    {277, TakeSegmentsKeptApart},
};
// clang-format on

}  // namespace

CureFamily KeptHeaderRoutines() { return ROWS; }

}  // namespace kavalon
