/*
 * Tests the macro cure on Word documents inside OLE compound files, where a stream may be
 * scattered over sectors in any order. Files come from gsf, an independent writer, or from
 * CompoundFileOf, which lays them out by seed. The tests compare the cured file with one built
 * from the same streams without the virus's macros, then damage the tables to see that a cure
 * either works or leaves the file alone.
 */
#include <random>

#include "tests/engine/word/word_host.h"
#include "tests/support/machine/child_process.h"

namespace kavalon {
namespace {

constexpr size_t SECTOR = 512;

// Its texts reach over several sectors.
std::vector<SampleMacro> VirusMacros() {
  std::vector<SampleMacro> macros = SpecimenMacros();
  macros[1].text.resize(1300, '#');
  return macros;
}

Bytes Infected(size_t length) {
  // The user's own macro sits between the two viral ones, so a cure that wipes one continuous
  // range would destroy it.
  return TemplateStream({VirusMacros()[0], OWN_MACRO, VirusMacros()[1]}, length);
}

// Enough to fill several sectors of the directory and of the mini-FAT before "WordDocument" has its turn.
std::vector<NamedStream> WithNeighbours(const Bytes& wordDocument) {
  std::vector<NamedStream> streams;
  // Streams under 4096 bytes are kept in the mini-stream and longer ones in ordinary sectors, so
  // the neighbours occupy both.
  for (const size_t length : {100, 3900, 4000, 4095, 9000, 700}) {
    streams.push_back({"Data" + std::to_string(length), SampleProgram(ProgramKind::COM, length, length)});
  }
  streams.push_back({"WordDocument", wordDocument});
  // Its name merely starts like the document's, and it stays infected in the expected result too.
  streams.push_back({"WordDocumentCopy", Infected(0)});
  return streams;
}

Bytes MadeByGsf(const std::vector<NamedStream>& streams) {
  const TempFolder folder;
  Command command = {.arguments = {"gsf", "createole", "made"}, .workingDirectory = folder.Path()};
  for (const NamedStream& stream : streams) {
    WriteHostFile(folder.Path() / stream.name, stream.bytes);
    // For "ObjectPool/WordDocument" gsf is given the folder "ObjectPool" and takes in what it
    // holds. A name without a slash is passed whole.
    command.arguments.push_back(stream.name.substr(0, stream.name.find('/')));
  }
  RunTool(command);
  return ReadHostFile(folder.Path() / "made");
}

void ExpectGsfReads(const std::vector<NamedStream>& streams, ByteView file) {
  const TempFolder folder;
  WriteHostFile(folder.Path() / "file", file);
  for (const NamedStream& stream : streams) {
    const std::string read = RunTool({.arguments = {"gsf", "cat", folder.Path() / "file", stream.name}});
    EXPECT_TRUE(AsBytes(read) == stream.bytes) << stream.name;
  }
}

TEST(CompoundFile, CleansWhatGsfWritesAndLeavesEveryOtherStream) {
  // 4095 and 4096 lie on either side of the mini-stream's limit.
  for (const size_t length : {2500, 4095, 4096, 300000}) {
    SCOPED_TRACE(length);
    const auto streamsWith = [](const Bytes& wordDocument) {
      std::vector<NamedStream> streams = WithNeighbours(wordDocument);
      streams.insert(streams.begin(), {"ObjectPool/WordDocument", Infected(0)});
      return streams;
    };
    WordHost host;
    const Bytes cured = host.Scan(MadeByGsf(streamsWith(Infected(length))));
    EXPECT_EQ(host.outcome.result, NAMED_CURE_CURED);
    ExpectGsfReads(streamsWith(Without(VirusMacros(), Infected(length))), cured);
  }
}

TEST(CompoundFile, AnEmbeddedDocumentIsNotTakenForTheFilesOwn) {
  const Bytes file = MadeByGsf({{"Pool/WordDocument", Infected(0)}, {"Book", Bytes(900, 1)}});
  WordHost host;
  EXPECT_TRUE(host.Scan(file) == file);
  EXPECT_TRUE(host.asked.empty());
}

// Among so many layouts, every chain passes through sector 0 or mini-sector 0 at times.
TEST(CompoundFile, ChangesOnlyTheMacrosBytesInAFragmentedFile) {
  WordHost host;
  for (const size_t length : {4000, 20000, 200000}) {
    const std::vector<NamedStream> infected = WithNeighbours(Infected(length));
    const std::vector<NamedStream> clean = WithNeighbours(Without(VirusMacros(), Infected(length)));
    // The first layout is read back by gsf, so the builder and the cure cannot merely agree on the
    // same mistake. Later seeds compare whole files, which also covers tables and unused space.
    ExpectGsfReads(clean, host.Scan(CompoundFileOf(infected, 1)));
    // Fewer layouts for longer streams: 4000 bytes get seeds 2 to 99, 20000 get 2 to 19, and
    // 200000 get none beyond the first.
    for (uint32_t seed = 2; seed < 400000 / length; ++seed) {
      ASSERT_TRUE(host.Scan(CompoundFileOf(infected, seed)) == CompoundFileOf(clean, seed))
          << length << ", seed " << seed;
    }
  }
}

// In a file of one long stream, the FAT is sector 0 and the stream begins in sector 1. The directory is last.
TEST(CompoundFile, CopesWithUnusualAndDamagedTables) {
  // One 32-bit value written over a sound file. The header fills the first 512 bytes, so sector n
  // starts at 512 * (n + 1) and the FAT entry for sector 3 is at 512 + 12 = 524. Writing 2 there
  // sends the chain from 3 back to 2. A damaged file may still be cured if its stream can be
  // followed to the end.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
    bool cured;
  };
  const size_t directory = CompoundFileOf({{"WordDocument", Infected(6000)}}).size() - SECTOR;
  const Case cases[] = {
      {"an entry of 0 leads to the following sector", SECTOR + 4 * 3, 0, true},
      {"a FAT count that overflows 16 bits", 44, 0x10000, true},
      {"no FAT", 44, 0, false},
      {"a chain in a circle", SECTOR + 4 * 3, 2, false},
      {"a chain that ends early", SECTOR + 4 * 3, 0xFFFFFFFE, false},
      {"a directory in a circle", SECTOR + 4 * (directory / SECTOR - 1), uint32_t(directory / SECTOR - 1),
       true},
      {"a root that is its own child", directory + 76, 0, false},
      {"no root", directory, 'X', false},
      {"a table beyond the stream's size", directory + 128 + 120, 5000, false},
  };
  for (const Case& c : cases) {
    const auto fileOf = [&](const Bytes& stream) {
      Bytes file = CompoundFileOf({{"WordDocument", stream}});
      ByteSpan(file).SetU32(c.offset, c.value);
      return file;
    };
    // The expected file carries the same damage, so the cure must not repair tables on its way.
    const Bytes expected = fileOf(c.cured ? Without(VirusMacros(), Infected(6000)) : Infected(6000));
    EXPECT_TRUE(WordHost().Scan(fileOf(Infected(6000))) == expected) << c.what;
  }
}

TEST(CompoundFile, ATextThatRunsOutOfTheStreamFailsTheCure) {
  Bytes stream = Infected(2500);
  // The U32 at 280 gives the table's position; four bytes follow before the 24-byte descriptors,
  // and two of those are skipped.
  const size_t thirdDescriptor = ByteView(stream).U32(280) + 4 + 2 * 24;
  ByteSpan(stream).SetU16(thirdDescriptor + 12, 1300 + 140);
  const Bytes file = CompoundFileOf(WithNeighbours(stream));
  WordHost host;
  // The first viral macro is intact, yet it must stay as well: a cure that fails partway leaves no
  // partial change.
  EXPECT_TRUE(host.Scan(file) == file);
  EXPECT_EQ(host.outcome.result, NAMED_CURE_FAILED);
}

TEST(CompoundFile, DamageAnywhereNeverChangesTheLengthOrPassesForACure) {
  WordHost host(WINDOWS_SCANNER_PROFILE);
  host.settings.suspiciousMacroCheck = host.settings.suspiciousMacroCure = true;
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    Bytes file = CompoundFileOf({{"WordDocument", Infected(round % 2 * 4200)}}, round);
    // The eight signature bytes are spared, or the file would be turned away at once. Half the
    // values are below 18, since small numbers pass for sector numbers and counts and so get
    // deeper into the code than random bytes.
    for (int i = 0; i < 40; ++i) file[8 + random() % (file.size() - 8)] = i % 2 ? random() : random() % 18;
    if (round % 5 == 0) file.resize(random() % file.size());
    const Bytes after = host.Scan(file);
    ASSERT_EQ(after.size(), file.size()) << round;
    // Holds in both directions: a changed file must be reported as cured, and a reported cure must
    // have changed something.
    ASSERT_EQ(after != file, host.outcome.result == NAMED_CURE_CURED) << round;
  }
}

}  // namespace
}  // namespace kavalon
