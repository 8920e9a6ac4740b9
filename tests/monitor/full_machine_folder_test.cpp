// A machine folder with no room left before it has ever held an undo record: no cure can keep one, so none
// is made, and the log says so once.
#include "base/text.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/machine/full_folder.h"

namespace kavalon::ostrel {
namespace {

using testing::ElementsAre;

class FullMachineFolder : public MonitorTest, public testing::WithParamInterface<NoRoom> {};

TEST_P(FullMachineFolder, IsLoggedOnceAndNoFileIsCured) {
  const std::string other = "C:\\OTHER.COM";
  machine.Put(GAME, infected);
  machine.Put(other, infected);
  const std::string noRoom = "The undo record could not be written because the machine folder " +
                             machine.Folder().string() + " is full.";
  EXPECT_TRUE(PassesInChild([&] {
    machine.TheMachine();  // made while there is room
    FillFolder(machine.Folder(), GetParam());
    Start(SILENT_CURE);
    EXPECT_FALSE(Open(GAME));
    EXPECT_FALSE(Open(other));
    EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE, EVENT_UNABLE_TO_VACCINATE));
    EXPECT_EQ(notes.str(), noRoom + "\n");
  }));
  EXPECT_EQ(machine.Get(GAME), infected);
  EXPECT_EQ(machine.Get(other), infected);
  const std::string log = machine.GetText(LOG);
  EXPECT_THAT(SplitLines(log), testing::Contains(testing::HasSubstr(noRoom)).Times(1));
}

INSTANTIATE_TEST_SUITE_P(, FullMachineFolder, testing::Values(NoRoom::INODES, NoRoom::BYTES), NameOfRoom);

}  // namespace
}  // namespace kavalon::ostrel
