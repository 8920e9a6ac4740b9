// A machine folder with no room left before it has ever held an undo record: no cure can keep one, so none
// is made, and the scan says so once and calls no file corrupted.
#include "tests/support/machine/full_folder.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

using testing::HasSubstr;
using testing::Not;

class FullMachineFolder : public TarnbyTest, public testing::WithParamInterface<NoRoom> {};

TEST_P(FullMachineFolder, IsSaidOnceOnScreenAndInTheReportAndNoFileIsCured) {
  const char* const paths[] = {"D:\\ONE.COM", "D:\\TWO.COM"};
  for (const char* path : paths) machine.Put(path, infected);
  machine.PutText(INI, NO_PROMPTS);
  const std::string noRoom =
      "The undo record could not be written because the machine folder " + machine.Folder().string();
  EXPECT_TRUE(PassesInChild([&] {
    Faults();  // the machine as the run has it, made while there is room
    FillFolder(machine.Folder(), GetParam());
    // The scan's window as the second file's cure has failed, which wraps the long line.
    std::string screen;
    MemoryConsole& user = User();
    user.onPoll = [&] {
      if (user.Shows("TWO.COM") && user.Shows("Virus not removed")) screen = user.Text();
    };
    Run({"D:"});
    EXPECT_THAT(screen, HasSubstr("Error: The undo record could not be written be"));
    EXPECT_THAT(screen, HasSubstr("cause the machine folder " + machine.Folder().string() + " is"));
    EXPECT_EQ(CountOf(screen, "Error:"), 1) << screen;
  }));
  const std::string report = Report();
  EXPECT_EQ(CountOf(report, noRoom), 1) << report;
  EXPECT_THAT(report, HasSubstr(" D:\\ONE.COM \r\n   Infected by Test.Append virus. \r\n   Error: " + noRoom +
                                " is full. \r\n   Virus not removed. \r\n"));
  EXPECT_THAT(report,
              HasSubstr(" D:\\TWO.COM \r\n   Infected by Test.Append virus. \r\n   Virus not removed."));
  EXPECT_THAT(report, Not(HasSubstr("corrupted")));
  EXPECT_THAT(report, Not(HasSubstr("Virus removed successfully.")));
  for (const char* path : paths) EXPECT_EQ(machine.Get(path), infected) << path;
}

INSTANTIATE_TEST_SUITE_P(, FullMachineFolder, testing::Values(NoRoom::INODES, NoRoom::BYTES), NameOfRoom);

}  // namespace
}  // namespace kavalon::tarnby
