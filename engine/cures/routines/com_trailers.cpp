// Routines of the generic COM restore for viruses that come with or without a trailer. A text in the trailer
// tells which; without it the record's own restore stands.

#include <string_view>

#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// These texts are named constants at namespace scope because the templates below take them as
// reference arguments, which a string literal cannot be. The whole text is compared, so its size
// also sets how many bytes are read.
constexpr std::string_view ARRESTED = "ARRESTED DEVELOPME";
constexpr std::string_view BEAST = "Beware the Beast-N";
constexpr std::string_view CPU_TEST = "CPU test:\a  all ri";
constexpr std::string_view DOWNLOADED = "This file was down";
constexpr std::string_view INTERCEPTOR = "Interceptor - (c) ";
constexpr std::string_view VIOLATOR = "Violator Strain B4";
constexpr std::string_view WARNING = "! WARNING !! THIS IS A VIRUS !! ";

// Only a file longer than the given length is looked at.
bool CarriesText(Cure& cure, std::string_view text, int longerThan, int distance) {
  // The comparison is strict: a file of exactly this length counts as having no text, and nothing
  // is read from it.
  if (cure.Length() <= longerThan) return false;
  Bytes found(text.size());
  return cure.ReadAt(cure.End() - distance, found) && found == AsBytes(text);
}

// All distances count back from the end of the file. With the arguments of row 67, a file of more
// than 473 bytes is searched for the text 221 bytes before its end, 473 bytes are cut, and three
// bytes at distance 649 become the stored start.
template <const std::string_view& Text, int LongerThan, int TextDistance, int TrailerLength,
          int StartDistance, int StartCount = 3>
bool CutTrailer(Cure& cure) {
  // A missing text is no failure. Returning Ok() lets the stored bytes stand, while a cure that
  // has already failed still reports it.
  if (!CarriesText(cure, Text, LongerThan, TextDistance)) return cure.Ok();
  return cure.ShortenBy(TrailerLength) && StoreAt(cure, 0, cure.End() - StartDistance, StartCount);
}

bool CutEitherTrailer(Cure& cure) {
  // The second check runs even when the first trailer was found and cut. If both match, the six
  // bytes stored last replace the earlier three.
  return CutTrailer<CPU_TEST, 29, 27, 29, 162>(cure) && CutTrailer<DOWNLOADED, 138, 128, 128, 256, 6>(cure);
}

// The text begins 471 bytes before the end but 474 bytes are cut, so the three bytes ahead of it
// go too. The stored start is left alone.
bool CutWarning(Cure& cure) { return CarriesText(cure, WARNING, 471, 471) ? cure.ShortenBy(474) : cure.Ok(); }

template <const std::string_view& Text, int TrailerLength, int TextDistance, int StartDistance>
bool CountTrailerAsVirus(Cure& cure) {
  // Here the file is not shortened. The trailer is added to the virus length in the descriptor,
  // and only the three start bytes are replaced.
  if (!CarriesText(cure, Text, TrailerLength, TextDistance)) return cure.Ok();
  cure.comDescriptor.virusLength += TrailerLength;
  return StoreAt(cure, 0, cure.End() - StartDistance, 3);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {59, CutWarning},
    {67, CutTrailer<ARRESTED, 473, 221, 473, 649>},
    {68, CutTrailer<DOWNLOADED, 138, 128, 128, 529>},
    {69, CutTrailer<BEAST, 41, 65, 41, 445>},
    {70, CutEitherTrailer},
    {71, CutTrailer<DOWNLOADED, 128, 128, 128, 1525>},
    {72, CutTrailer<INTERCEPTOR, 473, 670, 473, 600>},
    {73, CutTrailer<DOWNLOADED, 128, 128, 128, 261>},
    {74, CutTrailer<ARRESTED, 471, 221, 471, 604>},
    {267, CountTrailerAsVirus<DOWNLOADED, 601, 601, 23722>},
    {270, CountTrailerAsVirus<VIOLATOR, 128, 4759, 256>},
};
// clang-format on

}  // namespace

CureFamily TrailerRoutines() { return ROWS; }

}  // namespace kavalon
