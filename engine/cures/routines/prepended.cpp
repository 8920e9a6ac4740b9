// Whole cures of viruses that sit in front of their host, or in the place of its first bytes.

#include "engine/cures/ciphers.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// Some also leave a marker at the end. These leave the cure for the dispatcher to finish.
template <int VirusLength, int MarkerLength = 0>
bool RemovePrependedVirus(Cure& cure) {
  // The check covers the virus and the marker together and comes before any byte is moved, so a
  // file too short for both is refused while it is still unchanged. Without a marker the last step
  // shortens by zero.
  return cure.CanShortenBy(VirusLength + MarkerLength) && RemoveLeadingBytes(cure, VirusLength) &&
         cure.ShortenBy(MarkerLength);
}

// These finish it themselves, at once.
template <int VirusLength>
bool RemovePrependedVirusAndFinish(Cure& cure) {
  return RemoveLeadingBytesAndFinish(cure, VirusLength);
}

// Row 32 removes 1808 bytes from the front and 5 from the end. Two steps are needed for that, so
// the finishing call is made here instead of inside the removal.
template <int VirusLength, int MarkerLength>
bool RemovePrependedVirusAndMarkerAndFinish(Cure& cure) {
  // FinishCure is called in either case and is handed the result of the removal, true or false.
  return cure.FinishCure(RemovePrependedVirus<VirusLength, MarkerLength>(cure));
}

// After the virus is removed, the word found at offset 3044, just behind the virus's length, is
// inverted bit by bit and written over the first two bytes. The rest of the host is not encoded.
bool RemoveAndInvertFirstWord(Cure& cure) {
  constexpr int VIRUS_LENGTH = 3044;
  return RemovePrependedVirus<VIRUS_LENGTH>(cure) &&
         cure.WriteAt(0, InvertBytes(cure.ReadIntoBuffer(VIRUS_LENGTH, 2)), READ_FAILED_TEXT);
}

// One byte is lowered by 11, wrapping within eight bits: 0x50 becomes 0x45 and 0x05 becomes 0xFA.
// BlamesReading changes nothing in the cure itself; it only selects the text that is handed to
// WriteAt.
template <int VirusLength, bool BlamesReading>
bool RemoveAndLowerFirstByte(Cure& cure) {
  return RemovePrependedVirus<VirusLength>(cure) &&
         cure.WriteAt(0, AddToBytes(cure.ReadIntoBuffer(VirusLength, 1), -11),
                      BlamesReading ? READ_FAILED_TEXT : "");
}

// The virus took the place of the host's start and put that at the end.
bool BringBackDisplacedStart(Cure& cure) {
  constexpr int VIRUS_LENGTH = 879;
  // It counts in 16 bits, so a longer file is not as it left it.
  if (cure.End() - VIRUS_LENGTH > UINT16_MAX) return cure.FailAsCorrupted();
  // The start was kept in the last 879 bytes, so once these are cut off, the new length is also
  // the place where they begin. In a file of 10000 bytes they are taken from 9121. The largest
  // file accepted above has 66414 bytes.
  return cure.ShortenBy(VIRUS_LENGTH) && cure.MoveToFront(cure.Length(), VIRUS_LENGTH);
}

bool BringBackStartFromStatedPlace(Cure& cure) {
  // The word at offset 3 states where the host's start is kept. It must be read before the move,
  // which writes over the front of the file.
  const uint16_t position = cure.WordAt(3);
  // What is kept runs from that place to the end, so the count follows from the uncut file: with
  // an end of 5000 and a position of 4000 it is 1000. It has to be computed before ShortenBy.
  const uint16_t count = cure.End() - position;
  return cure.ShortenBy(2219) && cure.MoveToFront(position, count);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {32, RemovePrependedVirusAndMarkerAndFinish<1808, 5>},
    {34, RemovePrependedVirusAndMarkerAndFinish<1408, 5>},
    {35, RemovePrependedVirusAndFinish<1792>},
    {38, RemovePrependedVirusAndFinish<1244>},
    {39, RemovePrependedVirusAndMarkerAndFinish<1600, 5>},
    {40, RemovePrependedVirusAndMarkerAndFinish<1730, 5>},
    {41, RemovePrependedVirusAndMarkerAndFinish<1503, 5>},
    {42, RemovePrependedVirusAndMarkerAndFinish<2048, 5>},
    {43, RemovePrependedVirusAndMarkerAndFinish<2080, 6>},
    {44, RemovePrependedVirusAndMarkerAndFinish<1888, 5>},
    {75, RemovePrependedVirus<3982, 5752 - 3982>},
    {79, RemovePrependedVirus<2454>},
    {80, RemovePrependedVirus<2576>},
    {81, RemovePrependedVirus<2646>},
    {82, RemovePrependedVirus<2900>},
    {83, RemovePrependedVirus<3004>},
    {84, RemovePrependedVirus<3012>},
    {85, RemovePrependedVirus<4096>},
    {90, RemoveAndInvertFirstWord},
    {105, RemovePrependedVirusAndFinish<1249>},
    {106, RemovePrependedVirusAndFinish<897>},
    {107, RemovePrependedVirusAndFinish<1413>},
    {108, RemovePrependedVirusAndFinish<874>},
    {109, RemovePrependedVirusAndFinish<130>},
    {110, RemovePrependedVirusAndFinish<945>},
    {121, RemovePrependedVirusAndFinish<758>},
    {122, RemovePrependedVirusAndFinish<114>},
    {123, RemovePrependedVirusAndFinish<118>},
    {124, RemovePrependedVirusAndFinish<122>},
    {128, RemovePrependedVirusAndFinish<183>},
    {130, RemovePrependedVirusAndFinish<601>},
    {132, BringBackStartFromStatedPlace},
    {133, RemovePrependedVirusAndFinish<342>},
    {134, RemovePrependedVirusAndFinish<376>},
    {135, RemovePrependedVirusAndFinish<419>},
    {137, RemovePrependedVirus<1140>},
    {139, BringBackDisplacedStart},
    {146, RemoveAndLowerFirstByte<1079, true>},
    {147, RemoveAndLowerFirstByte<1074, false>},
    {148, RemovePrependedVirus<372>},
    {166, RemovePrependedVirus<427>},
    {167, RemovePrependedVirus<440>},
    {175, RemovePrependedVirus<215>},
    {182, RemovePrependedVirus<343>},
    {183, RemovePrependedVirus<109>},
    {184, RemovePrependedVirus<93>},
    {187, RemovePrependedVirus<1536>},
    {193, RemovePrependedVirus<1302>},
    {194, RemovePrependedVirus<400>},
    {200, RemovePrependedVirus<391>},
    {203, RemovePrependedVirusAndFinish<1808>},
    {217, RemovePrependedVirusAndFinish<4096>},
    {218, RemovePrependedVirusAndFinish<1536>},
    {220, RemovePrependedVirusAndFinish<847>},
};
// clang-format on

}  // namespace

CureFamily PrependedVirusCures() { return ROWS; }

}  // namespace kavalon
