#include <gmock/gmock.h>

#include "tests/engine/boot/boot_rig.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

constexpr DiskGeometry DISK_OF_MANY_CYLINDERS = {260, 2, 8};

// Turns the plain copy of the original, which is the first of the saved sectors, into what the virus keeps.
using Encoder = void (*)(ByteSpan infected, ByteSpan saved);
struct Poke {
  size_t offset;
  uint8_t value;
};

enum CaseKind { LOCATOR, FIRST_SECTOR_CURE, VOLUME_CURE };

struct CureCase {
  CaseKind kind;
  uint16_t id;
  char letter;
  DiskGeometry geometry;
  SectorAddress saved;
  std::vector<Poke> pokes;
  Encoder encode = nullptr;
  size_t patternOffset = 200;
};

void KeepJumpAndLoader(ByteSpan infected, ByteSpan saved) {
  const Bytes original = saved.Sub(0, SECTOR_SIZE).ToBytes();
  saved.Put(6, ByteView(original).Sub(0, 2));
  saved.Put(8, ByteView(original).Sub(54, 38));
  infected.Sub(0, 2).Fill(0x90);
  infected.Sub(54, 38).Fill(0x90);
}

template <size_t Start>
void KeepUnderRotatingKey(ByteSpan infected, ByteSpan saved) {
  uint8_t key = 0x96;
  saved.SetU8(70, key);
  for (size_t i = 0; i < 41; ++i, key = RotateByteLeft(key, 1))
    saved.SetU8(71 + i, infected.U8(Start + i) ^ key);
  infected.Sub(Start, 41).Fill(0x90);
  if (Start != 0) infected.SetU16(19, infected.U16(19) - 18);
}

void KeepUnderFallingKey(ByteSpan /*infected*/, ByteSpan saved) {
  for (size_t i = 0; i < SECTOR_SIZE; ++i) saved.SetU8(i, saved.U8(i) ^ (256 - i) ^ saved.U8(2071));
}

template <uint8_t Key>
void KeepXored(ByteSpan /*infected*/, ByteSpan saved) {
  for (uint8_t& byte : saved.Sub(0, SECTOR_SIZE)) byte ^= Key;
}

void KeepLeadingCode(ByteSpan infected, ByteSpan saved) {
  saved.Sub(77, SECTOR_SIZE - 77).Fill(0);
  infected.Sub(0, 77).Fill(0x90);
}

// Addresses are head, cylinder, sector.
const CureCase CURE_CASES[] = {
    {LOCATOR, 6, 'A', GEOMETRY_360, {1, 30, 4}, {{6, 1}, {8, 30}, {7, 4}}},
    {LOCATOR, 7, 'C', SMALL_HARD_DISK, {0, 3, 9}, {{30, 3}, {31, 2}}},
    {LOCATOR, 8, 'A', GEOMETRY_360, {1, 0, 3}, {{14, 3}}},
    {LOCATOR, 9, 'C', SMALL_HARD_DISK, {2, 5, 11}, {{6, 2}, {5, 5}, {4, 11}}},
    {LOCATOR, 11, 'C', DISK_OF_MANY_CYLINDERS, {1, 258, 5}, {{45, 1}, {43, 2}, {42, 0x45}}},
    {LOCATOR, 12, 'A', GEOMETRY_360, {1, 39, 6}, {{39, 1}, {40, 39}}},
    {LOCATOR, 13, 'A', GEOMETRY_360, {1, 20, 2}, {{9, 20}, {8, 2}}},
    {LOCATOR, 14, 'C', SMALL_HARD_DISK, {0, 7, 13}, {{9, 7}, {8, 13}}},
    {LOCATOR, 15, 'A', GEOMETRY_360, {1, 33, 5}, {{64, 33}}},
    {LOCATOR, 18, 'C', SMALL_HARD_DISK, {3, 4, 5}, {{110, 3}, {109, 4}, {108, 5}}},
    {LOCATOR, 22, 'C', DISK_OF_MANY_CYLINDERS, {1, 257, 6}, {{80, 1}, {77, 0x44}, {78, 1}}},
    {LOCATOR, 25, 'C', SMALL_HARD_DISK, {2, 9, 16}, {{176, 2}, {4, 9}, {171, 17}}},
    {LOCATOR, 27, 'A', GEOMETRY_360, {1, 39, 9}, {}},
    {LOCATOR, 27, 'A', GEOMETRY_1440, {1, 79, 18}, {}},
    {LOCATOR, 34, 'A', GEOMETRY_360, {1, 0, 3}, {}},
    {LOCATOR, 34, 'A', GEOMETRY_1440, {1, 0, 14}, {}},
    {LOCATOR, 35, 'A', GEOMETRY_720, {1, 0, 5}, {}},
    {LOCATOR, 36, 'C', SMALL_HARD_DISK, {1, 2, 3}, {{445, 1}, {444, 2}, {443, 3}}},

    {VOLUME_CURE, 3, 'C', SMALL_HARD_DISK, {0, 0, 12}, {}},
    {VOLUME_CURE, 4, 'C', SMALL_HARD_DISK, {3, 11, 2}, {{76, 3}, {74, 11}, {73, 2}}},
    {VOLUME_CURE, 5, 'A', GEOMETRY_360, {1, 14, 1}, {{505, 4}, {506, 1}}},
    {VOLUME_CURE, 5, 'C', SMALL_HARD_DISK, {1, 0, 6}, {{505, 4}, {506, 0}}},
    {VOLUME_CURE,
     23,
     'C',
     DISK_OF_MANY_CYLINDERS,
     {1, 259, 7},
     {{89, 0x10}, {90, 0x7D}, {98, 0x1C}, {99, 0x84}, {300, 0x42}, {301, 3}, {303, 1}}},

    {FIRST_SECTOR_CURE, 19, 'C', SMALL_HARD_DISK, {2, 0, 7}, {{117, 2}, {114, 7}}, KeepXored<0x2E>},
    {FIRST_SECTOR_CURE, 20, 'A', GEOMETRY_360, {1, 8, 3}, {{82, 1}, {79, 8}, {78, 3}}, KeepJumpAndLoader, 60},
    {FIRST_SECTOR_CURE,
     21,
     'A',
     GEOMETRY_1440,
     {1, 79, 2},
     {{93, 1}, {90, 79}, {89, 2}},
     KeepUnderRotatingKey<62>,
     70},
    {FIRST_SECTOR_CURE,
     21,
     'C',
     SMALL_HARD_DISK,
     {3, 11, 4},
     {{31, 3}, {28, 11}, {27, 4}},
     KeepUnderRotatingKey<0>,
     8},
    {FIRST_SECTOR_CURE,
     24,
     'C',
     SMALL_HARD_DISK,
     {2, 6, 10},
     {{75, 2}, {74, 6}, {76, 10}},
     KeepUnderFallingKey},
    {FIRST_SECTOR_CURE, 26, 'C', SMALL_HARD_DISK, {2, 0, 5}, {{43, 2}, {39, 5}}, KeepLeadingCode, 50},
    {FIRST_SECTOR_CURE, 28, 'A', GEOMETRY_360, {1, 0, 3}, {}},
    {FIRST_SECTOR_CURE, 28, 'C', SMALL_HARD_DISK, {0, 4, 9}, {{325, 4}, {324, 9}}},
    {FIRST_SECTOR_CURE, 29, 'A', GEOMETRY_360, {1, 0, 4}, {{12, 4}}},
    {FIRST_SECTOR_CURE, 29, 'C', SMALL_HARD_DISK, {0, 0, 4}, {{12, 4}}},
    {FIRST_SECTOR_CURE, 30, 'C', SMALL_HARD_DISK, {0, 0, 15}, {{367, 15}}},
    {FIRST_SECTOR_CURE, 32, 'C', SMALL_HARD_DISK, {0, 0, 2}, {}, KeepXored<0xFF>},
    {FIRST_SECTOR_CURE, 33, 'C', SMALL_HARD_DISK, {0, 0, 8}, {}},
    {FIRST_SECTOR_CURE, 33, 'A', GEOMETRY_360, {1, 0, 7}, {{3, 7}}},
};

BootCureRecord ByLocator(uint16_t id) { return {.diskette = {0, 0, 1, id}, .hardDisk = {0, 0, 1, id}}; }

class BootCures : public testing::TestWithParam<CureCase> {
 protected:
  BootCures() {
    const CureCase& test = GetParam();
    const ByteSpan infected = test.kind == VOLUME_CURE ? disk.VolumeStart() : disk.First();
    const Bytes original = infected.ToBytes();
    disk.At(test.saved).Put(0, original);
    if (test.encode != nullptr) test.encode(infected, disk.At(test.saved, 6));
    for (const Poke& poke : test.pokes) infected.SetU8(poke.offset, poke.value);
    Mark(infected, "Virus", test.patternOffset);
    cured = disk.image;
    ByteSpan(cured).Put(infected.data() - disk.image.data(), original);
  }

  VirusDefinitions definitions = BootDefinitions(
      {"Virus"},
      {GetParam().kind == LOCATOR ? ByLocator(GetParam().id) : BootCureRecord{.bootCureId = GetParam().id}});
  TestDisk disk{GetParam().letter, GetParam().geometry};
  Bytes cured;
};

TEST_P(BootCures, PutBackTheOriginalSectorUnlessTheDiskIsWriteProtected) {
  BootRig rig(definitions, {disk});
  EXPECT_EQ(rig.Scan(disk.letter), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(),
              ElementsAre(testing::_, "  Infected by Virus virus.", "  Virus removed successfully."));
  EXPECT_TRUE(rig.Image(disk.letter) == cured);

  disk.writeProtected = true;
  BootRig locked(definitions, {disk});
  EXPECT_EQ(locked.Scan(disk.letter), BootScanResult::DONE);
  const char* error = GetParam().kind == VOLUME_CURE ? "  Error: Write protect fault. "
                                                     : "  Error: Diskette is write-protected. ";
  EXPECT_THAT(locked.Report(), ElementsAre(testing::_, testing::_, error, "  Virus not removed."));
  EXPECT_TRUE(locked.Image(disk.letter) == disk.image);
}

INSTANTIATE_TEST_SUITE_P(, BootCures, testing::ValuesIn(CURE_CASES), [](const auto& test) {
  return "Id" + std::to_string(test.param.id) + test.param.letter +
         std::to_string(test.param.geometry.sectorsPerTrack);
});

TEST(BootCuresWithOurCode, RebuildAMasterBootRecordAroundItsTable) {
  const VirusDefinitions definitions = BootDefinitions({"Virus"}, {ByLocator(10)});
  TestDisk disk('C', SMALL_HARD_DISK);
  Mark(disk.First(), "Virus");
  BootRig rig(definitions, {disk});
  rig.Scan('C');
  disk.First().Put(0, ByteView(definitions.boot.masterBootRecord).Sub(0, PARTITION_TABLE_OFFSET));
  EXPECT_TRUE(rig.Image('C') == disk.image);
}

TEST(BootCuresWithOurCode, MendTheCodeOfASavedBootSector) {
  const VirusDefinitions definitions = BootDefinitions({"Virus"}, {{.bootCureId = 2}});
  TestDisk disk('A', GEOMETRY_360);
  disk.At({1, 0, 1}).Put(0, disk.First());
  Mark(disk.First(), "Virus");
  BootRig rig(definitions, {disk});
  rig.Scan('A');
  disk.First().Put(0, disk.At({1, 0, 1}));
  disk.First().Put(62, ByteView(definitions.boot.bootSector).Sub(62, 83));
  EXPECT_TRUE(rig.Image('A') == disk.image);
}

// A sound copy of the master boot record lies in every sector of the first track, until a case spoils one.
TEST(BootCuresOnHardDisks, WriteNothingThatCannotBeTrusted) {
  constexpr char INVALID[] = "Error : Partition table is invalid.";
  constexpr Poke OTHER_TABLE = {PARTITION_TABLE_OFFSET + 63, 0x77};
  constexpr Poke NO_BOOT_MARK = {511, 0};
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
    for (int sector = 2; sector <= 17; ++sector) disk.At(OnFirstTrack(sector)).Put(0, disk.First());
    disk.At(OnFirstTrack(test.spoiledSector)).SetU8(test.spoil.offset, test.spoil.value);
    disk.First().SetU8(12, 4);
    disk.First().SetU16(324, 9);
    Mark(disk.First(), "Virus");
    BootRig rig(BootDefinitions({"Virus"}, {test.record}), {disk});
    rig.host.scan.cureErrorText = "stale";
    rig.Scan('C');
    EXPECT_THAT(rig.Report(),
                ElementsAre(testing::_, testing::_, "  Error: " + test.error + " ", "  Virus not removed."));
    EXPECT_TRUE(rig.Image('C') == disk.image);
    EXPECT_EQ(rig.host.output.window.ends_with("\n type SYS C:\n  Error:  \n  Virus not removed."),
              test.record.bootCureId == 31);
  }
}

TEST(BootCuresOnHardDisks, TakeTheSavedTableWhereTheVirusMayHaveChangedIt) {
  std::vector<std::string> names(86, "Other");
  names[85] = "Virus";
  for (const BootCureRecord& record :
       {BootCureRecord{.recordIndex = 85, .hardDisk = {0, 0, 7}}, {.recordIndex = 85, .bootCureId = 28}}) {
    TestDisk disk('C', SMALL_HARD_DISK);
    disk.At(OnFirstTrack(7)).Put(0, disk.First());
    const Bytes cured = disk.image;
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
  disk.First().Put(443, Bytes{3, 2, 1});
  Mark(disk.First(), "Virus");
  for (const bool monitor : {false, true}) {
    BootRig rig(BootDefinitions({"Virus"}, {ByLocator(36)}), {disk},
                monitor ? MONITOR_PROFILE : DOS_SCANNER_PROFILE);
    EXPECT_TRUE(rig.Match('A', disk.First()).bootVirusFound);
    EXPECT_EQ(rig.Image('A') == cured, !monitor);
  }
}

}  // namespace
}  // namespace kavalon
