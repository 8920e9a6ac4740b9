#include <gmock/gmock.h>

#include "tests/engine/boot/boot_rig.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

// Only the bytes that the checks look at; everything around them is noise.
void PutInvisibleMan(ByteSpan record) {
  constexpr uint8_t START = 0x20;
  constexpr uint8_t KEY = 0x6B;
  record.Sub(0, START).Fill(0);
  record.Put(9, Bytes{0x80, 0x74, START, KEY});
  record.Put(START, Bytes{0x36, 0x83, 0x2E, 0x13, 0x04, 0x04, 0xCD, 0x12, 0xB1, 0x06,
                          0xD3, 0xE0, 0x8E, 0xC0, 0x06, 0xB8, 0x66, 0x00, 0x50, 0xB8});
  record.Put(98, Bytes{5, 11, 0, 3});
  for (uint8_t& byte : record.Sub(START, 100)) byte ^= KEY;
}

template <int KeyStep>
void PutHareKrsna(ByteSpan record) {
  constexpr uint8_t PATTERN[] = {0xFB, 0xCD, 0x12, 0x2D, 0x09, 0x00, 0xB1, 0x06, 0xD3,
                                 0xE0, 0x8E, 0xC0, 0xB4, 0x08, 0xB2, 0x80, 0xCD, 0x13};
  record.Sub(0, 0x1A).Fill(0);
  record.SetU16(6, 0x7C1A);
  // Under a subtraction when the key falls, and an exclusive or when it rises.
  for (int i = 0; i < 18; ++i) {
    const int key = 0x3D + KeyStep * i;
    record.SetU8(0x1A + i, KeyStep < 0 ? PATTERN[i] + key : PATTERN[i] ^ key);
  }
}

struct SpecialCase {
  const char* title;
  void (*infect)(ByteSpan record);
  SectorAddress saved;
  const char* reportLine;
};

constexpr SpecialCase SPECIAL_CASES[] = {
    {"InvisibleMan", PutInvisibleMan, {3, 11, 5}, "Invisible-Man virus was found."},
    {"HareKrsnaRisingKey", PutHareKrsna<+1>, {2, 12, 17}, "  Found HareKrsna Virus."},
    {"HareKrsnaFallingKey", PutHareKrsna<-1>, {2, 12, 17}, "  Found HareKrsna Virus."},
};

class PartitionSpecials : public testing::TestWithParam<SpecialCase> {
 protected:
  PartitionSpecials() {
    // A cylinder behind the partition, which the BIOS does not count.
    disk.image.resize(disk.image.size() + 4 * 17 * SECTOR_SIZE);
    Saved().Put(0, disk.First());
    cured = disk.image;
    GetParam().infect(disk.First());
  }
  ByteSpan Saved() { return disk.At(GetParam().saved); }

  TestDisk disk{'C', SMALL_HARD_DISK};
  Bytes cured;
};

TEST_P(PartitionSpecials, RestoreTheRecordOnlyWhenAskedTo) {
  BootRig rig(ShippedDefinitions(), {disk});
  rig.vaccinates = false;
  rig.Scan('C');
  EXPECT_TRUE(rig.Image('C') == disk.image);

  rig.vaccinates = true;
  rig.host.output.report.clear();
  rig.Scan('C');
  EXPECT_THAT(rig.Report(), ElementsAre(GetParam().reportLine, "  Virus removed successfully."));
  EXPECT_TRUE(rig.Image('C') == cured);
}

TEST_P(PartitionSpecials, AreFoundOnAnotherDiskWhenItsDriveIsScanned) {
  disk.letter = 'D';
  BootRig rig(ShippedDefinitions(), {disk});
  rig.Scan('D');
  EXPECT_TRUE(rig.Image('D') == cured);
}

TEST_P(PartitionSpecials, RefuseACopyWithAnotherTable) {
  Saved().SetU8(PARTITION_TABLE_OFFSET, 0);
  BootRig rig(ShippedDefinitions(), {disk});
  rig.Scan('C');
  EXPECT_THAT(rig.Report(),
              testing::IsSupersetOf({"Error : Partition table is invalid.", "  Virus not removed."}));
  EXPECT_TRUE(rig.Image('C') == disk.image);
}

TEST_P(PartitionSpecials, GiveUpOnACopyThatIsInfectedToo) {
  Saved().Put(0, disk.First());
  BootRig rig(ShippedDefinitions(), {disk});
  EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(), testing::IsSupersetOf({"  Multiple infections...", "  Virus not removed."}));
}

INSTANTIATE_TEST_SUITE_P(, PartitionSpecials, testing::ValuesIn(SPECIAL_CASES),
                         [](const auto& test) { return test.param.title; });

}  // namespace
}  // namespace kavalon
