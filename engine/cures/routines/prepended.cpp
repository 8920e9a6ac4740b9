// Whole cures of viruses that sit in front of their host, or in the place of its first bytes.

#include "engine/cures/ciphers.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// Some also leave a marker at the end.
template <int VirusLength, int MarkerLength = 0>
bool RemovePrependedVirus(Cure& cure) {
  return cure.CanShortenBy(VirusLength + MarkerLength) && RemoveLeadingBytes(cure, VirusLength) &&
         cure.ShortenBy(MarkerLength);
}

bool RemoveAndInvertFirstWord(Cure& cure) {
  constexpr int VIRUS_LENGTH = 3044;
  return RemovePrependedVirus<VIRUS_LENGTH>(cure) &&
         cure.WriteAt(0, InvertBytes(cure.ReadIntoBuffer(VIRUS_LENGTH, 2)), READ_FAILED_TEXT);
}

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
  return cure.ShortenBy(VIRUS_LENGTH) && cure.MoveToFront(cure.Length(), VIRUS_LENGTH);
}

bool BringBackStartFromStatedPlace(Cure& cure) {
  const uint16_t position = cure.WordAt(3);
  const uint16_t count = cure.End() - position;
  return cure.ShortenBy(2219) && cure.MoveToFront(position, count);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {32, RemovePrependedVirus<1808, 5>},
    {34, RemovePrependedVirus<1408, 5>},
    {35, RemovePrependedVirus<1792>},
    {38, RemovePrependedVirus<1244>},
    {39, RemovePrependedVirus<1600, 5>},
    {40, RemovePrependedVirus<1730, 5>},
    {41, RemovePrependedVirus<1503, 5>},
    {42, RemovePrependedVirus<2048, 5>},
    {43, RemovePrependedVirus<2080, 6>},
    {44, RemovePrependedVirus<1888, 5>},
    {75, RemovePrependedVirus<3982, 5752 - 3982>},
    {79, RemovePrependedVirus<2454>},
    {80, RemovePrependedVirus<2576>},
    {81, RemovePrependedVirus<2646>},
    {82, RemovePrependedVirus<2900>},
    {83, RemovePrependedVirus<3004>},
    {84, RemovePrependedVirus<3012>},
    {85, RemovePrependedVirus<4096>},
    {90, RemoveAndInvertFirstWord},
    {105, RemovePrependedVirus<1249>},
    {106, RemovePrependedVirus<897>},
    {107, RemovePrependedVirus<1413>},
    {108, RemovePrependedVirus<874>},
    {109, RemovePrependedVirus<130>},
    {110, RemovePrependedVirus<945>},
    {121, RemovePrependedVirus<758>},
    {122, RemovePrependedVirus<114>},
    {123, RemovePrependedVirus<118>},
    {124, RemovePrependedVirus<122>},
    {128, RemovePrependedVirus<183>},
    {130, RemovePrependedVirus<601>},
    {132, BringBackStartFromStatedPlace},
    {133, RemovePrependedVirus<342>},
    {134, RemovePrependedVirus<376>},
    {135, RemovePrependedVirus<419>},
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
    {203, RemovePrependedVirus<1808>},
    {217, RemovePrependedVirus<4096>},
    {218, RemovePrependedVirus<1536>},
    {220, RemovePrependedVirus<847>},
};
// clang-format on

}  // namespace

CureFamily PrependedVirusCures() { return ROWS; }

}  // namespace kavalon
