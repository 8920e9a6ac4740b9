// What setups before this one left behind when they were cut short: their copies, and the files that these
// were to replace, under names of their own beside the package and its backup.
#include "tests/setup/setup_fixture.h"

namespace kavalon::setup {
namespace {

const char* const FORMER_LEFTOVERS[] = {"C:\\KAVALON\\KAV12345.TMP", "C:\\KAVALON\\SET00001.TMP",
                                        "C:\\KAVALON\\BACKUP\\KAVA0B1C.TMP",
                                        "C:\\KAVALON\\BACKUP\\SETZZZZZ.TMP"};

class FormerLeftovers : public SetupTest, public testing::WithParamInterface<const char*> {};

TEST_P(FormerLeftovers, AreRemovedByTheNextRunOfAnyKind) {
  PutPackage("C:\\KAVALON\\", "older");
  ASSERT_EQ(RunSetup("/NOMEM"), 0);
  for (const char* path : FORMER_LEFTOVERS) machine.PutText(path, std::string(100000, 'x'));
  // Others of the user's, which only look alike, stay.
  const char* const users[] = {"C:\\KAVALON\\REPORT.TMP", "C:\\KAV12345.TMP"};
  for (const char* path : users) machine.PutText(path, "the user's");
  RunSetup(GetParam());
  for (const char* path : FORMER_LEFTOVERS) EXPECT_FALSE(machine.Exists(path)) << path;
  for (const char* path : users) EXPECT_EQ(machine.GetText(path), "the user's") << path;
}

INSTANTIATE_TEST_SUITE_P(, FormerLeftovers, testing::Values("/NOMEM", "/RES", "/DEINSTALL"),
                         [](const testing::TestParamInfo<const char*>& run) {
                           return std::string(run.param + 1);
                         });

}  // namespace
}  // namespace kavalon::setup
