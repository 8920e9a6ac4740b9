/*
 * Runs boot sector cures against disk images in memory and compares the whole image afterwards, so
 * a write to a wrong sector fails as surely as a missing one. The pattern is the same throughout:
 * prepare a TestDisk, mark its first sector with a name that the definitions search for, hand a
 * copy to a BootRig and scan. The disk left in the test then serves as the expectation, or is
 * edited into it.
 */
#include <gmock/gmock.h>

#include "tests/support/boot/boot_cure_cases.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

class BootCures : public testing::TestWithParam<CureCase> {};

TEST_P(BootCures, PutBackTheOriginalSectorUnlessTheDiskIsWriteProtected) {
  const VirusDefinitions definitions = BootDefinitions({"Virus"}, {RecordOf(GetParam())});
  // Infect supplies both sides of the test: the infected disk and the image expected after the
  // cure.
  auto [disk, cured] = Infect(GetParam());
  BootRig rig(definitions, {disk});
  EXPECT_EQ(rig.Scan(disk.letter), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(),
              ElementsAre(testing::_, "  Infected by Virus virus.", "  Virus removed successfully."));
  EXPECT_TRUE(rig.Image(disk.letter) == cured);

  // The first rig worked on its own copy, so disk is still infected and can be used again, this
  // time locked.
  disk.writeProtected = true;
  BootRig locked(definitions, {disk});
  EXPECT_EQ(locked.Scan(disk.letter), BootScanResult::DONE);
  // Volume cures word the same failure differently from the others.
  const char* error = GetParam().kind == VOLUME_CURE ? "  Error: Write protect fault. "
                                                     : "  Error: Diskette is write-protected. ";
  EXPECT_THAT(locked.Report(), ElementsAre(testing::_, testing::_, error, "  Virus not removed."));
  EXPECT_TRUE(locked.Image(disk.letter) == disk.image);
}

// Names each case after its id, drive and track length: id 10 on drive C with 17 sectors per track
// would be Id10C17. The test framework requires these names to be unique.
INSTANTIATE_TEST_SUITE_P(, BootCures, testing::ValuesIn(CureCases()), [](const auto& test) {
  return "Id" + std::to_string(test.param.id) + test.param.letter +
         std::to_string(test.param.geometry.sectorsPerTrack);
});

TEST(BootCuresWithOurCode, RebuildAMasterBootRecordAroundItsTable) {
  const VirusDefinitions definitions = BootDefinitions({"Virus"}, {ByLocator(10)});
  TestDisk disk('C', SMALL_HARD_DISK);
  Mark(disk.First(), "Virus");
  BootRig rig(definitions, {disk});
  rig.Scan('C');
  // Turns the marked disk into the expectation: everything before the partition table comes from
  // the definitions, while the table and the end of the sector stay the disk's own.
  disk.First().Put(0, ByteView(definitions.boot.masterBootRecord).Sub(0, PARTITION_TABLE_OFFSET));
  EXPECT_TRUE(rig.Image('C') == disk.image);
}

TEST(BootCuresWithOurCode, MendTheCodeOfASavedBootSector) {
  const VirusDefinitions definitions = BootDefinitions({"Virus"}, {{.bootCureId = 2}});
  TestDisk disk('A', GEOMETRY_360);
  // The copy must be taken before the mark, since it is the sound sector that the cure finds.
  disk.At({1, 0, 1}).Put(0, disk.First());
  Mark(disk.First(), "Virus");
  BootRig rig(definitions, {disk});
  rig.Scan('A');
  disk.First().Put(0, disk.At({1, 0, 1}));
  // Only bytes 62 to 144 come from the definitions. What precedes them, the disk's parameters
  // included, is kept from the saved copy.
  disk.First().Put(62, ByteView(definitions.boot.bootSector).Sub(62, 83));
  EXPECT_TRUE(rig.Image('A') == disk.image);
}

// A sound copy of the master boot record lies in every sector of the first track, until a case spoils one.
TEST(BootCuresOnHardDisks, WriteNothingThatCannotBeTrusted) {
  constexpr char INVALID[] = "Error : Partition table is invalid.";
  // Changes the last byte of the table, so the copy looks sound but disagrees with the table now
  // on the disk.
  constexpr Poke OTHER_TABLE = {PARTITION_TABLE_OFFSET + 63, 0x77};
  // Clears the second byte of the 0x55 0xAA mark that ends a valid boot sector.
  constexpr Poke NO_BOOT_MARK = {511, 0};
  // Each row names a cure, the one sector whose copy is spoiled and how, and the reason reported.
  // An empty reason means that the cure refuses without giving one.
  const struct {
    BootCureRecord record;
    int spoiledSector;
    Poke spoil;
    std::string error;
  } cases[] = {
      {{.hardDisk = {0, 0, 7}}, 7, OTHER_TABLE, ""},
      {{.hardDisk = {0, 0, 7}}, 7, NO_BOOT_MARK, INVALID},
      {{.hardDisk = {0, 99, 7}}, 2, {}, "Sector not found."},
      {{.bootCureId = 29}, 4, OTHER_TABLE, ""},
      {{.bootCureId = 33}, 8, OTHER_TABLE, ""},
      {{.bootCureId = 28}, 9, NO_BOOT_MARK, INVALID},
      {{.bootCureId = 32}, 2, {}, ""},
      {{.bootCureId = 3}, 12, NO_BOOT_MARK, "Invalid disk format."},
      {{.bootCureId = 0}, 2, {}, "No vaccine for this type of extention."},
      {{.bootCureId = 1}, 2, {}, "No vaccine for this type of extention."},
      {{.bootCureId = 2}, 2, {}, ""},
      {{.bootCureId = 17}, 2, {}, "Invalid disk format."},
      {{.bootCureId = 31}, 2, {}, ""},
      {{.bootCureId = 14}, 2, {}, ""},  // a locator
      {{.bootCureId = 37}, 2, {}, ""},
      {{.hardDisk = {0, 0, 7, 29}}, 2, {}, ""},  // a cure routine
      {{.hardDisk = {0, 0, 7, 27}}, 2, {}, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    TestDisk disk('C', SMALL_HARD_DISK);
    // All copies are laid first and one is spoiled afterwards; the other way round the loop would
    // repair it.
    for (int sector = 2; sector <= 17; ++sector) disk.At(OnFirstTrack(sector)).Put(0, disk.First());
    disk.At(OnFirstTrack(test.spoiledSector)).SetU8(test.spoil.offset, test.spoil.value);
    disk.First().SetU8(12, 4);
    // The id 28 cure takes the sector of its copy from this word, so 9 leads it to the copy that
    // its row spoils.
    disk.First().SetU16(324, 9);
    Mark(disk.First(), "Virus");
    BootRig rig(BootDefinitions({"Virus"}, {test.record}), {disk});
    // Left over from an earlier cure. It must not turn up in the rows that expect an empty reason.
    rig.host.scan.cureErrorText = "stale";
    rig.Scan('C');
    EXPECT_THAT(rig.Report(),
                ElementsAre(testing::_, testing::_, "  Error: " + test.error + " ", "  Virus not removed."));
    EXPECT_TRUE(rig.Image('C') == disk.image);
    // The advice to use SYS has to appear for id 31 and must be absent from the other rows.
    EXPECT_EQ(rig.host.output.window.ends_with("\n type SYS C:\n  Error:  \n  Virus not removed."),
              test.record.bootCureId == 31);
  }
}

TEST(BootCuresOnHardDisks, TakeTheSavedTableWhereTheVirusMayHaveChangedIt) {
  // The position of the name matters here. With index 0 the same address {0, 0, 7} is refused when
  // the tables differ, as in the first row above; with index 85 the saved table is accepted.
  std::vector<std::string> names(86, "Other");
  names[85] = "Virus";
  for (const BootCureRecord& record :
       {BootCureRecord{.recordIndex = 85, .hardDisk = {0, 0, 7}}, {.recordIndex = 85, .bootCureId = 28}}) {
    TestDisk disk('C', SMALL_HARD_DISK);
    disk.At(OnFirstTrack(7)).Put(0, disk.First());
    // Taken once the copy is in place but before the table is damaged, so it includes both.
    const Bytes cured = disk.image;
    // Makes the current table differ from the saved one, which a cure that kept the current table
    // would not put right.
    disk.First().SetU8(PARTITION_TABLE_OFFSET, 0);
    disk.First().SetU16(324, 7);
    Mark(disk.First(), "Virus");
    BootRig rig(BootDefinitions(names, {record}), {disk});
    rig.Scan('C');
    EXPECT_TRUE(rig.Image('C') == cured);
  }
}

TEST(BootCuresInTheMonitor, LackTheLastLocator) {
  TestDisk disk('A', GEOMETRY_360);
  disk.At({1, 2, 3}).Put(0, disk.First());
  const Bytes cured = disk.image;
  // The three bytes are the address {1, 2, 3} of the saved sector, stored backwards.
  disk.First().Put(443, Bytes{3, 2, 1});
  Mark(disk.First(), "Virus");
  for (const bool monitor : {false, true}) {
    BootRig rig(BootDefinitions({"Virus"}, {ByLocator(36)}), {disk},
                monitor ? MONITOR_PROFILE : DOS_SCANNER_PROFILE);
    EXPECT_TRUE(rig.Match('A', disk.First()).bootVirusFound);
    // The monitor still recognises the virus, but only the scanner's profile brings the saved
    // sector back.
    EXPECT_EQ(rig.Image('A') == cured, !monitor);
  }
}

}  // namespace
}  // namespace kavalon
