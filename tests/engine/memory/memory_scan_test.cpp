/*
 * Plants virus traces in an array that stands for real-mode memory, scans it and compares the
 * whole array with a second one, expected. Put writes to both arrays and Expect to the second
 * alone, so a test lays out the memory with Put and states with Expect what the scan should
 * change. Definitions must be loaded before Scan, while the built-in search for Natas needs none.
 * The last test repeats a scan on a machine's memory dump.
 */
#include "engine/memory/memory_scan.h"

#include <gmock/gmock.h>

#include "engine/memory/memory_blocks.h"
#include "hosting/machine_memory_operations.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/memory_specimens.h"

namespace kavalon {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint16_t FIRST_BLOCK = 0x0200;
constexpr uint16_t MIDDLE_BLOCK = 0x0300;
constexpr uint16_t LAST_BLOCK = 0x0800;
constexpr uint16_t BEYOND_BLOCKS = 0x9E00;
// The far address 0070:1234 as it lies in memory, offset first. JUMP_THERE is the far jump opcode
// EAh before the same four bytes.
constexpr uint8_t POINTER[] = {0x34, 0x12, 0x70, 0x00};
constexpr uint8_t JUMP_THERE[] = {0xEA, 0x34, 0x12, 0x70, 0x00};

// Each test changes `expected` as the scan should change the memory; no other byte may differ.
class MemoryScan : public testing::Test {
 protected:
  MemoryScan() {
    // The size covers the highest address of real mode, FFFF:FFFF, or 10FFEFh, so even the highest
    // paragraph can be searched.
    host.memory.realMemory.assign(0x110000, 0x11);
    host.memory.firstBlock = FIRST_BLOCK;
    // Copied before the first Put, which writes to both arrays and needs them equally long.
    expected = host.memory.realMemory;
    SetMemorySize(640);
    PutBlock(FIRST_BLOCK, 'M', MIDDLE_BLOCK);
    PutBlock(MIDDLE_BLOCK, 'M', LAST_BLOCK);
    PutBlock(LAST_BLOCK, 'Z', BEYOND_BLOCKS);
  }

  void Expect(FarPointer at, ByteView bytes) { ByteSpan(expected).Put(at.Linear(), bytes); }
  void ExpectMemorySize(uint16_t size) { RealMemory(expected).PokeRealWord(BIOS_MEMORY_SIZE, size); }
  void Put(FarPointer at, ByteView bytes) {
    ByteSpan(host.memory.realMemory).Put(at.Linear(), bytes);
    Expect(at, bytes);
  }
  void PutWord(FarPointer at, uint16_t word) { Put(at, Bytes{uint8_t(word), uint8_t(word >> 8)}); }
  void SetMemorySize(uint16_t size) { PutWord(BIOS_MEMORY_SIZE, size); }
  void PutBlock(uint16_t segment, uint8_t kind, uint16_t next) {
    Put({segment, 0}, Bytes{kind});
    // A block's size leaves out its own header of one paragraph: from 0200h to 0300h it is FFh.
    PutWord({segment, 3}, next - segment - 1);
  }

  void Load(const VirusDefinitions& definitions) {
    host.Load(definitions);
    ASSERT_EQ(host.data.LoadMemoryVirusTables(), VIRUS_DATA_OK);
  }
  std::vector<std::string> Scan() {
    std::vector<std::string> names;
    ScanMemoryForViruses(host.engine, [&](std::string_view name) { names.emplace_back(name); });
    return names;
  }
  bool IsAsExpected() const { return host.memory.realMemory == expected; }

  TestEngine host;
  Bytes expected;
};

TEST_F(MemoryScan, LeavesCleanMemoryAlone) {
  Load(ShippedDefinitions());
  EXPECT_THAT(Scan(), IsEmpty());
  EXPECT_FALSE(DeactivateNatasInMemory(host.memory));
  EXPECT_TRUE(IsAsExpected());
}

TEST_F(MemoryScan, AppliesEveryKindOfPatchAndPassesOverOthers) {
  // The first patch is of a kind to be passed over, so nothing is expected at 60h. Kind 1 puts a
  // jump to the address held at 30h into 40h, kind 2 a jump to the handler of interrupt 13h into
  // 50h. Kind 4 writes its jump where vector 21h points, at 3000:0008.
  Load({.memory = {
            .viruses = {{.name = "Fixed",
                         .placement = PLACEMENT_FIXED_SEGMENT,
                         .segment = 0x2000,
                         .signature = AsBytes("0123456789").ToBytes(),
                         .signatureOffset = 0x10,
                         .patches = {{3, 0x30, 0x60}, {1, 0x30, 0x40}, {2, 0x13, 0x50}, {4, 0x30, 0x21}}}}}});
  Put({0x2000, 0x10}, AsBytes("0123456789"));
  Put({0x2000, 0x30}, POINTER);
  Put(InterruptVector(0x13), Bytes{0x59, 0xEC, 0x00, 0xF0});
  Put(InterruptVector(0x21), Bytes{0x08, 0x00, 0x00, 0x30});
  Expect({0x2000, 0x40}, JUMP_THERE);
  Expect({0x2000, 0x50}, Bytes{0xEA, 0x59, 0xEC, 0x00, 0xF0});
  Expect({0x3000, 0x08}, JUMP_THERE);
  // A virus that was handled has two bytes of its signature cleared, from the seventh on: 10h + 6
  // = 16h.
  Expect({0x2000, 0x16}, Bytes(2));
  EXPECT_THAT(Scan(), ElementsAre("Fixed"));
  EXPECT_TRUE(IsAsExpected());
}

TEST_F(MemoryScan, UncoversStackedVirusesAtTheTop) {
  Load({.memory = {.viruses = {
                       {.name = "Upper",
                        .paragraphs = -16,
                        .signature = Bytes(8, 'U'),
                        .signatureOffset = 0x100,
                        .kilobytes = 2},
                       {.name = "Lower", .signature = Bytes(8, 'L'), .kilobytes = 1},
                   }}});
  // A kilobyte is 64 paragraphs. Lower lies right at the top, 637 KB, and handling it gives back 1
  // KB. Upper is sought 16 paragraphs below the top but 100h bytes further on, which cancel out,
  // so it matches only once the top is 638. Its 2 KB then make 640. Upper comes first in the
  // table, so the scan has to go over the table again.
  SetMemorySize(637);
  Put({637 * 64, 0}, Bytes(8, 'L'));
  Put({638 * 64, 0}, Bytes(8, 'U'));
  Expect({637 * 64, 6}, Bytes(2));
  Expect({638 * 64, 6}, Bytes(2));
  ExpectMemorySize(640);
  EXPECT_THAT(Scan(), ElementsAre("Lower", "Upper"));
  EXPECT_TRUE(IsAsExpected());
}

TEST_F(MemoryScan, HandlesOnceASignatureThatSpoilingMisses) {
  Load({.memory = {.viruses = {{.name = "Short",
                                .placement = PLACEMENT_FIXED_SEGMENT,
                                .segment = 0x2000,
                                .signature = Bytes(4, 'S'),
                                .kilobytes = 1}}}});
  // Clearing bytes 6 and 7 misses a signature of four bytes, which still matches afterwards. A
  // second handling would raise the memory size to 642.
  Put({0x2000, 0}, Bytes(4, 'S'));
  Expect({0x2000, 6}, Bytes(2));
  ExpectMemorySize(641);
  EXPECT_THAT(Scan(), ElementsAre("Short"));
  EXPECT_TRUE(IsAsExpected());
}

struct PatternCase {
  const char* title;
  uint16_t searchKind;
  uint16_t segment;  // of the virus; the record adds 2 paragraphs to each candidate
  bool found;
  const char* name = "Pattern";
  size_t matchingBytes = MEMORY_PATTERN_SIZE;
};

// The expected segment is the candidate plus 2, so searching segment zero finds segment 2. The
// last three cases show that two names match on fewer bytes, 6 and 9, while other patterns need
// all ten.
constexpr PatternCase PATTERN_CASES[] = {
    {"SegmentZero", 2, 2, true},
    {"UnknownKindAsSegmentZero", 9, 2, true},
    {"MiddleBlock", 3, MIDDLE_BLOCK + 2, true},
    {"LastBlock", 3, LAST_BLOCK + 2, true},
    {"NeverTheFirstBlock", 3, FIRST_BLOCK + 2, false},
    {"BeyondTheBlocks", 4, BEYOND_BLOCKS + 2, true},
    {"OnlyRightBeyondTheBlocks", 4, BEYOND_BLOCKS + 3, false},
    {"AnyParagraph", 5, 0x4321, true},
    {"HighestParagraph", 5, 0xFFFE, true},
    {"SixBytesByName", 2, 2, true, "ScreamingFist711", 6},
    {"NineBytesByName", 2, 2, true, "Inferno", 9},
    {"OtherwiseAllTen", 2, 2, false, "Pattern", 9},
};

class PatternSearch : public MemoryScan, public testing::WithParamInterface<PatternCase> {};

TEST_P(PatternSearch, DisablesWhatLiesWhereItSearches) {
  const PatternCase& test = GetParam();
  const ByteView signature = AsBytes("0123456789");
  Load({.memory = {.patterns = {{.paragraphs = 2,
                                 .searchKind = test.searchKind,
                                 .signatureOffset = 0x200,
                                 .signature = signature.Array<MEMORY_PATTERN_SIZE>(0),
                                 .patches = {{0x220, 0x230}, {0x220, 0x240}},
                                 .name = test.name}}}});
  Put({test.segment, 0x200}, signature.Sub(0, test.matchingBytes));
  Put({test.segment, 0x220}, POINTER);
  if (test.found) {
    // A pattern loses five bytes where a virus loses two, again from the seventh on.
    Expect({test.segment, 0x206}, Bytes(5));
    Expect({test.segment, 0x230}, JUMP_THERE);
    Expect({test.segment, 0x240}, JUMP_THERE);
  }
  EXPECT_EQ(Scan(), std::vector<std::string>(test.found ? 1 : 0, test.name));
  EXPECT_TRUE(IsAsExpected());
}

INSTANTIATE_TEST_SUITE_P(, PatternSearch, testing::ValuesIn(PATTERN_CASES),
                         [](const auto& test) { return test.param.title; });

TEST_F(MemoryScan, WalkOfDamagedBlocksEnds) {
  // 0300h + FFFFh + 1 is 10300h, which is cut to 0300h. The walk must list the block once and
  // stop, and with no last block reached there is no end to report.
  PutWord({MIDDLE_BLOCK, 3}, 0xFFFF);  // in 16 bits, leads back to itself
  EXPECT_THAT(MemoryBlocksAfterFirst(host.memory), ElementsAre(MIDDLE_BLOCK));
  EXPECT_EQ(BeyondLastMemoryBlock(host.memory), std::nullopt);
  // The next header would be at 0208h, where the fill byte 11h is neither 'M' nor 'Z'.
  PutWord({FIRST_BLOCK, 3}, 7);  // leads to no header
  EXPECT_THAT(MemoryBlocksAfterFirst(host.memory), IsEmpty());
  host.memory.firstBlock.reset();
  EXPECT_FALSE(DeactivateNatasInMemory(host.memory));
}

class BuiltInTest : public MemoryScan {
 protected:
  void Plant(uint16_t segment, ByteView secondSavedBytes) {
    Put({segment, 0x573}, Bytes{0xFA, 0x2E, 0x8C, 0x16, 0xD5, 0x12, 0x2E, 0x89, 0x26, 0xD7, 0x12, 0x0E, 0x17,
                                0xBC, 0xD9, 0x13, 0xFB});
    // The first saved bytes are zero in both tests, so the handler at 472h becomes a jump to the
    // address at 13EFh. The second ones vary: zeros call for a jump at 573h, other bytes are
    // written back to 3000:0008.
    Put({segment, 0x13D9}, Bytes(5));
    Put({segment, 0x13DE}, secondSavedBytes);
    Put({segment, 0x13EF}, POINTER);
    Put({segment, 0x13FB}, Bytes{0x08, 0x00, 0x00, 0x30});
  }
  void ExpectFoundOnce() {
    EXPECT_TRUE(DeactivateNatasInMemory(host.memory));
    // The first call must have spoiled what it recognises, or this one would find it again.
    EXPECT_FALSE(DeactivateNatasInMemory(host.memory));
    EXPECT_TRUE(IsAsExpected());
  }
};

TEST_F(BuiltInTest, JumpsPastHandlersThatHangOnVectors) {
  Plant(BEYOND_BLOCKS, Bytes(5));
  Expect({BEYOND_BLOCKS, 0x472}, JUMP_THERE);
  Expect({BEYOND_BLOCKS, 0x573}, Bytes{0xEA, 0x08, 0x00, 0x00, 0x30});
  ExpectFoundOnce();
}

TEST_F(BuiltInTest, PutsBackTheBytesOfASplicedHandler) {
  Plant(BEYOND_BLOCKS + 3, AsBytes("saved"));
  Expect({BEYOND_BLOCKS + 3, 0x472}, JUMP_THERE);
  Expect({0x3000, 0x08}, AsBytes("saved"));
  Expect({BEYOND_BLOCKS + 3, 0x573}, Bytes(2));
  ExpectFoundOnce();
}

TEST_F(MemoryScan, FindsEachShippedSpecimenOnceAndKeepsSignaturesMaskedBetweenScans) {
  Load(ShippedDefinitions());
  const RealMemory memory = host.memory.HostRealMemory();
  // A copy taken before the first scan, when the signature is still readable in the tables. After
  // each scan the tables must hold it changed, yet the next scan must find its specimen.
  const Bytes plain = host.data.MemoryTables().viruses[0].signature;
  for (const auto& [specimen, name] : {std::pair{MemorySpecimen::RESIDENT, "Test.Resident"},
                                       {MemorySpecimen::HIDDEN, "Test.Hidden"},
                                       {MemorySpecimen::ONE_HALF, "Test.One-Half"}}) {
    // Earlier specimens stay in memory, already disabled, so the single name expected also shows
    // that they are not found again.
    const FarPointer handler = PlantInMemory(memory, specimen);
    EXPECT_THAT(Scan(), ElementsAre(name));
    EXPECT_EQ(memory.PeekRealByte(handler), 0xEA);
    EXPECT_EQ(memory.PeekRealWord(BIOS_MEMORY_SIZE), 640);
    EXPECT_NE(host.data.MemoryTables().viruses[0].signature, plain);
  }
}

TEST_F(MemoryScan, DisablesASpecimenInTheMachinesDumpFile) {
  TempMachine machine;
  const Bytes dump = InfectedMemoryDump();
  const std::filesystem::path path = machine.SetMemory(dump);
  MachineMemoryOperations memory(machine.TheMachine());
  EXPECT_EQ(BeyondLastMemoryBlock(memory), 639 * 64);

  Load(ShippedDefinitions());
  host.memory.realMemory = dump;
  // Has to hold first, since two scans that both find nothing would also leave equal memory.
  ASSERT_THAT(Scan(), ElementsAre("Test.Resident"));
  // Shares the tables with the first scan, so they must still be usable after it; only the memory
  // behind the engine differs.
  Engine engine{host.profile, host.settings, host.files, memory,    host,
                host.data,    host.scan,     host.trace, host.macro};
  ScanMemoryForViruses(engine, [](std::string_view /*name*/) {});
  EXPECT_TRUE(ReadHostFile(path) == host.memory.realMemory);
}

}  // namespace
}  // namespace kavalon
