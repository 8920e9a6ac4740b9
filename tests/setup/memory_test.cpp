/*
 * Plants signatures in a bare real-mode memory image, lets setup's scan walk it, and checks the
 * names it reports and the bytes it leaves. The scan tests share one memory, one set of tables and
 * the findings of the latest scan, so what a scan changes is still there for the next until the
 * memory is reset. The later tests run the whole of setup on infected memory dumps or with a
 * changed data file, and judge it by its exit code, the recorded desktop and the files on C:.
 */
#include "engine/memory/deactivation.h"
#include "setup/memory/setup_memory_scan.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/engine/test_engine.h"
#include "tools/specimens/memory_specimens.h"

namespace kavalon::setup {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Segment numbers, which count units of 16 bytes. The two DOS memory blocks have their headers at
// 0x0200 and 0x0800, and the second ends right below 0x9000, so the scan must find anything higher
// outside the chain.
constexpr uint16_t FIRST_BLOCK = 0x0200;
constexpr uint16_t LAST_BLOCK = 0x0800;
constexpr uint16_t BEYOND_BLOCKS = 0x9000;
constexpr std::string_view SIGNATURE = "0123456789";

class SetupScan : public testing::Test {
 protected:
  SetupScan() { Reset(); }

  void Reset() {
    // 1 MiB and 64 KiB more, since a high segment reaches past 1 MiB: 0xFFFE:0x20, used below, is
    // address 0x100000.
    memory.realMemory.assign(0x110000, 0);
    memory.firstBlock = FIRST_BLOCK;
    // Taken after the assign, because it writes into the storage that the assign may have moved.
    real = memory.HostRealMemory();
    real.PokeRealByte({FIRST_BLOCK, 0}, 'M');
    // A header's size leaves out the header itself: 0x0200 + 0x05FF + 1 gives 0x0800, where the
    // next header must lie for the walk to go on. 'M' says that a block follows, 'Z' that none
    // does.
    real.PokeRealWord({FIRST_BLOCK, 3}, LAST_BLOCK - FIRST_BLOCK - 1);
    real.PokeRealByte({LAST_BLOCK, 0}, 'Z');
    real.PokeRealWord({LAST_BLOCK, 3}, BEYOND_BLOCKS - LAST_BLOCK - 1);
  }
  void Put(FarPointer at, ByteView bytes) { real.At(at, bytes.size()).Put(0, bytes); }
  Texts Scan() {
    Texts names;
    findings = SetupMemoryScan(memory, tables, [&](std::string_view name) {
      // The twelfth name throws, so that a scan which keeps finding the same copy fails the test
      // instead of hanging it.
      if (names.size() > 10) throw std::runtime_error("The walk does not end");
      names.emplace_back(name);
    });
    return names;
  }

  TestMemory memory;
  RealMemory real;
  MemoryVirusTables tables;
  MemoryFindings findings;
};

TEST_F(SetupScan, DisablesEveryCopyNearTheTopOfMemoryAtOnce) {
  tables.viruses = {{.name = "oNE-hALF.3544", .signature = AsBytes(SIGNATURE).ToBytes(), .kilobytes = 4}};
  real.PokeRealWord(BIOS_MEMORY_SIZE, 600);
  // A kilobyte is 64 paragraphs, so 639 becomes segment 0x9FC0 and 608 becomes 0x9800.
  for (const uint16_t kilobytes : {639, 608, 607}) Put({uint16_t(kilobytes * 64), 0}, AsBytes(SIGNATURE));
  EXPECT_THAT(Scan(), ElementsAre("oNE-hALF.3544"));
  EXPECT_TRUE(findings.oneHalfInMemory);
  // The word grows by 8, twice the entry's 4 kilobytes, although three copies were put and the
  // name is told once.
  EXPECT_EQ(real.PeekRealWord(BIOS_MEMORY_SIZE), 608);
  // Without a reset in between, this shows that the first scan left nothing that the next would
  // report again.
  EXPECT_THAT(Scan(), IsEmpty());
}

TEST_F(SetupScan, HandlesAShortSignatureOnceAndPatchesTheInterruptHandler) {
  tables.viruses = {{.name = "Short",
                     .placement = PLACEMENT_FIXED_SEGMENT,
                     .segment = 0x2000,
                     .signature = {1, 2, 3},
                     .kilobytes = 2,
                     .patches = {{PATCH_INTERRUPT_HANDLER, 0x30, 0x21}}}};
  Put({0x2000, 0}, Bytes{1, 2, 3});
  // The virus keeps the former handler's address here, 0070:1234 with its low bytes first, while
  // the interrupt vector leads to 3000:0008. The patch must write a far jump (0xEA) to the kept
  // address over the code at 3000:0008.
  Put({0x2000, 0x30}, Bytes{0x34, 0x12, 0x70, 0x00});
  Put(InterruptVector(0x21), Bytes{0x08, 0x00, 0x00, 0x30});
  EXPECT_THAT(Scan(), ElementsAre("Short"));
  EXPECT_FALSE(findings.oneHalfInMemory);
  // The reset left this word 0, so 2 means that the entry's kilobytes were added exactly once.
  EXPECT_EQ(real.PeekRealWord(BIOS_MEMORY_SIZE), 2);
  EXPECT_EQ(real.At({0x3000, 8}, 5).ToBytes(), (Bytes{0xEA, 0x34, 0x12, 0x70, 0x00}));
}

TEST_F(SetupScan, EachKindOfSearchLooksInItsOwnPlaces) {
  constexpr uint16_t PARAGRAPHS = 0x10;
  // The rows pin the edges of each kind. Kind 3, for instance, finds a copy 0x10 paragraphs into
  // the last block but not at the same distance into the first, and kind 4 still finds one at
  // 0xA010 but not at 0xA011.
  const struct {
    uint16_t kind;
    uint16_t segment;
    bool found;
  } cases[] = {
      {2, PARAGRAPHS, true},
      {9, PARAGRAPHS, true},
      {2, PARAGRAPHS + 1, false},
      {3, FIRST_BLOCK + PARAGRAPHS, false},
      {3, LAST_BLOCK + PARAGRAPHS, true},
      {3, 0x9800, true},
      {4, LAST_BLOCK + PARAGRAPHS, false},
      {4, BEYOND_BLOCKS + PARAGRAPHS, true},
      {4, 0xA000 + PARAGRAPHS, true},
      {4, 0xA001 + PARAGRAPHS, false},
      {5, 0, true},
      {5, PARAGRAPHS - 1, false},
      {5, PARAGRAPHS, true},
      {5, 0xFFFE, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << each.kind << " at " << each.segment);
    Reset();
    tables.patterns = {{.paragraphs = PARAGRAPHS,
                        .searchKind = each.kind,
                        .signatureOffset = 0x20,
                        .signature = AsBytes(SIGNATURE).Array<10>(0),
                        .patches = {{0x30, 0x40}},
                        .name = "Pattern"}};
    Put({each.segment, 0x20}, AsBytes(SIGNATURE));
    // The bool counts as 0 or 1, so a copy reported twice fails too.
    EXPECT_EQ(Scan().size(), each.found);
    EXPECT_EQ(real.PeekRealByte({each.segment, 0x40}) == 0xEA, each.found);
  }
}

TEST_F(SetupScan, TheBuiltInTestSearchesAllOfTheMemoryAboveTheBlocks) {
  constexpr uint16_t SEGMENT = 0x9E00;
  // The tables are empty here, so the name can only come from the scan itself. The pointer at
  // 0x13FB leads to 3000:0000, and the five bytes kept at 0x13DE must be copied there.
  Put({SEGMENT, 0x573}, Bytes{0xFA, 0x2E, 0x8C, 0x16, 0xD5, 0x12, 0x2E, 0x89, 0x26, 0xD7, 0x12, 0x0E, 0x17,
                              0xBC, 0xD9, 0x13, 0xFB});
  Put({SEGMENT, 0x13DE}, AsBytes("saved"));
  Put({SEGMENT, 0x13FB}, Bytes{0x00, 0x00, 0x00, 0x30});
  EXPECT_THAT(Scan(), ElementsAre("4744"));
  EXPECT_EQ(real.At({0x3000, 0}, 5).AsText(), "saved");
  // Of the bytes 0xFA, 0x2E the first alone becomes 0, which reads as 0x2E00 with the low byte
  // first.
  EXPECT_EQ(real.PeekRealWord({SEGMENT, 0x573}), 0x2E00);
}

using MemoryCheck = SetupTest;

TEST_F(MemoryCheck, ReportsAResidentVirusAndGoesOn) {
  for (const auto& [specimen, name] : {std::pair(MemorySpecimen::RESIDENT, "Test.Resident"),
                                       std::pair(MemorySpecimen::HIDDEN, "Test.Hidden")}) {
    machine.SetMemory(InfectedMemoryDump(specimen), "readonly");
    EXPECT_EQ(RunSetup(), 0);
    // Each run clears the boxes, so index 1 is the second box of this run.
    EXPECT_EQ(desktop.boxes.at(1), "Virus: " + std::string(name) + " Virus found in Memory.\n   Deactivated");
  }
}

TEST_F(MemoryCheck, HandsOneHalfOverToTheScannerUnlessSwitchedOff) {
  machine.SetMemory(InfectedMemoryDump(MemorySpecimen::ONE_HALF));
  EXPECT_EQ(RunSetup("/nomem"), 0);
  // Clears away what the first run installed, so that the last check speaks for the second run
  // alone.
  std::filesystem::remove_all(machine.HostPath("C:\\KAVALON"));

  desktop.canStartPrograms = false;
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_THAT(desktop.boxes, ElementsAre(testing::_, testing::StartsWith("Virus: Test.One-Half"),
                                         testing::StartsWith("One-Half Infection!: "),
                                         "Error!: Unable to execute Mirrow.Exe."));
  EXPECT_EQ(desktop.started.back(), "C:\\DISK\\MIRROW.EXE");
  EXPECT_FALSE(machine.Exists("C:\\KAVALON"));
}

TEST_F(MemoryCheck, ADamagedDataFileEndsSetup) {
  machine.PutText("C:\\DISK\\KAVALON.CTL", package["KAVALON.CTL"] + "more");
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(desktop.boxes.back(), "Installation Aborted: Integrity checking failure, Cannot continue!");
  // No drive was offered, so setup stopped before the user had to choose anything.
  EXPECT_THAT(desktop.offeredDrives, IsEmpty());
}

}  // namespace
}  // namespace kavalon::setup
