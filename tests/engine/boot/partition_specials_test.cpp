/*
 * Runs the boot scanner on disks with an infected partition record, once per special case, and
 * checks when the saved copy of the record is put back. Where that copy is out of reach, has
 * another table or is itself infected, the report must say that the virus was not removed.
 */
#include <gmock/gmock.h>

#include "tests/support/boot/boot_cure_cases.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

class PartitionSpecials : public testing::TestWithParam<SpecialCase> {
 protected:
  ByteSpan Saved() { return disk.At(GetParam().saved); }

  TestDisk disk = Infect(GetParam()).disk;
  Bytes cured = Infect(GetParam()).cured;
};

TEST_P(PartitionSpecials, RestoreTheRecordOnlyWhenAskedTo) {
  BootRig rig(ShippedDefinitions(), {disk});
  rig.vaccinates = false;
  rig.Scan('C');
  EXPECT_TRUE(rig.Image('C') == disk.image);

  rig.vaccinates = true;
  // Without this the lines of the first scan would still be there, and ElementsAre allows no extra
  // ones.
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

// A virus that is seen must not pass for a clean disk because its copy is out of reach.
TEST_P(PartitionSpecials, TellOfACopyThatCannotBeRead) {
  // Ends the disk just before the saved sector, so that reading the copy fails.
  disk.image.resize(Saved().data() - disk.image.data());
  BootRig rig(ShippedDefinitions(), {disk});
  rig.Scan('C');
  EXPECT_THAT(rig.Report(), testing::IsSupersetOf({"Sector not found.", "  Virus not removed."}));
  EXPECT_TRUE(rig.Image('C') == disk.image);
}

TEST_P(PartitionSpecials, GiveUpOnACopyThatIsInfectedToo) {
  // The copy now equals the infected record, so restoring it would bring the virus straight back.
  Saved().Put(0, disk.First());
  BootRig rig(ShippedDefinitions(), {disk});
  EXPECT_EQ(rig.Scan('C'), BootScanResult::DONE);
  EXPECT_THAT(rig.Report(), testing::IsSupersetOf({"  Multiple infections...", "  Virus not removed."}));
}

// Each title becomes part of a test name, so titles must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(, PartitionSpecials, testing::ValuesIn(SpecialCases()),
                         [](const auto& test) { return test.param.title; });

}  // namespace
}  // namespace kavalon
