// A machine folder with no room left before it has ever held an undo record: no cure can keep one, so none
// is made, and the report says so once and calls no file cleaned. Where it has no room to lock the drive's
// integrity database either, that is said, rather than that another program uses it.
#include <algorithm>

#include "tests/support/machine/full_folder.h"
#include "tests/win_scanner/scan/scan_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::Contains;
using testing::Not;

class FullMachineFolder : public ScanFixture, public testing::WithParamInterface<NoRoom> {};

TEST_P(FullMachineFolder, IsSaidOnceInTheReportAndNoFileIsCured) {
  const char* const files[] = {"D:\\ONE.COM", "D:\\TWO.COM"};
  for (const char* path : files) machine.Put(path, CurableSpecimen(program));
  const std::string noRoom = "The undo record could not be written because the machine folder " +
                             machine.Folder().string() + " is full.";
  const std::string unlocked = "D:\\MIRROW.* could not be locked because the machine folder " +
                               machine.Folder().string() + " is full: this scan does without it";
  // A lock takes a file but no bytes.
  const int unlockedLines = GetParam() == NoRoom::INODES ? 1 : 0;
  EXPECT_TRUE(PassesInChild([&] {
    machine.TheMachine();  // made while there is room
    FillFolder(machine.Folder(), GetParam());
    Scan();
    EXPECT_THAT(rows, Contains("D:\\ONE.COM|Test.Append|Vaccination Error : " + noRoom));
    EXPECT_THAT(rows, Contains("D:\\TWO.COM|Test.Append|Vaccination Error"));
    EXPECT_EQ(run.cured, 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "D:\\MIRROW.*||" + unlocked), unlockedLines);
  }));
  const std::string report = LastReport();
  EXPECT_THAT(report, HasSubstr("File\t  : D:\\ONE.COM\r\nVirus\t  : Test.Append\r\nStatus\t  : Infection\r\n"
                                "Result\t  : Vaccination error.\r\n\t    " +
                                noRoom));
  EXPECT_EQ(report.find(noRoom), report.rfind(noRoom));
  EXPECT_EQ(report.find(unlocked) != std::string::npos, unlockedLines == 1) << report;
  EXPECT_EQ(report.find(unlocked), report.rfind(unlocked));
  EXPECT_THAT(report, Not(HasSubstr("in use by another program")));
  EXPECT_THAT(report, Not(HasSubstr("cleaned")));
  EXPECT_THAT(report, Not(HasSubstr("corrupted")));
  for (const char* path : files) EXPECT_EQ(machine.Get(path), CurableSpecimen(program)) << path;
}

INSTANTIATE_TEST_SUITE_P(, FullMachineFolder, testing::Values(NoRoom::INODES, NoRoom::BYTES), NameOfRoom);

}  // namespace
}  // namespace kavalon::mirrow
