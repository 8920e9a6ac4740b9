/*
 * Feeds short faulty sources to the reader of virus definitions and compares the one error each
 * must give, with its file name and line.
 */
#include <gmock/gmock.h>

#include "tools/data_compiler/source_reader.h"

namespace kavalon {
namespace {

TEST(VirusSource, EachErrorNamesItsFileAndLine) {
  const std::string virus = "[Virus]\nNumber = 1\nName = V\n";
  const std::string signature = virus + "[Signature]\nEntry byte = 00\nCOM offset = 0\nBytes = ";
  // A missing setting is reported at the head of its block, a bad value at its own line. Bytes at
  // 511 would need offsets 511 and 512, and a sector ends at 511.
  const std::pair<std::string, std::string> cases[] = {
      {"Name = V", "v.txt:1: expected a [block], or a \"key = value\" inside one"},
      {"; note\n[Worm]", "v.txt:2: unknown kind of block"},
      {"[Virus]\nName = V", "v.txt:1: \"Number\" is missing"},
      {"[Virus]\nName = V\nNumber = 10000h", "v.txt:3: expected a number from 0 to 65535"},
      {"[Virus]\nNumber = 1\nName = " + std::string(25, 'n'),
       "v.txt:3: expected a name of 1 to 24 characters"},
      {virus + "Name = W", "v.txt:4: unknown or repeated setting"},
      {virus + virus, "v.txt:4: this number belongs to V"},
      {virus + "[Boot cure]", "v.txt:4: this block must follow its [Boot virus]"},
      {virus + "[Cure]\nRead count = 8097", "v.txt:5: expected a number from 0 to 8096"},
      {virus + "[Cure]\nSeek origin = top", "v.txt:5: expected one of: start, current, end"},
      {signature + "01 02 03 04", "v.txt:7: expected 5 to 17 bytes"},
      {signature + "01 02 03 04 5", "v.txt:7: expected hexadecimal pairs, ?? or \"text\""},
      {signature + "\"seventeen letters\"\n[Secondary signature]\nCOM offset = 0\nBytes = 00",
       "v.txt:8: a virus with secondary signatures has at most 16 bytes in each signature"},
      {"[Sector image]\nKind = boot sector\nAt = 511\nBytes = 55 AA",
       "v.txt:4: these bytes pass the end of the sector"},
      {"[Boot virus]\nName = B\nPattern = 00\n[Boot cure]\nDiskette = 1, 2",
       "v.txt:5: expected 3 to 4 numbers"},
  };
  for (const auto& [source, error] : cases) {
    // New for each case, or the virus number 1 would already be taken by an earlier one.
    // ElementsAre also rejects follow-on errors.
    VirusDefinitions definitions;
    EXPECT_THAT(ReadVirusSource("v.txt", source, definitions), testing::ElementsAre(error));
  }
}

}  // namespace
}  // namespace kavalon
