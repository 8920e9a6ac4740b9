/*
 * Tests a claim on a name, which one holder at a time can have among those sharing a machine's
 * folder. A claim is taken, moved or dropped, and a refused one is asked for its reason: held
 * elsewhere, no room in the folder, or neither. The reasons are kept apart by spoiling the folder
 * in different ways.
 */
#include "platform/machine/claim.h"

#include <gtest/gtest.h>

#include "tests/support/machine/full_folder.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

TEST(Claim, IsHeldByOneAtATimeUntilDroppedAndLeavesNothingBehind) {
  const TempFolder machine;
  Claim first = Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP");
  ASSERT_TRUE(first);
  const Claim refused = Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP");
  EXPECT_FALSE(refused);
  EXPECT_TRUE(refused.IsHeldElsewhere());
  EXPECT_FALSE(refused.FullMachineFolder());
  // Names that differ only where a file name could not tell them apart.
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:/KAVALON/KV00001.TMP"));
  // %5C is how a backslash might be escaped in a file name, so a name that already contains it
  // must not meet the first one there.
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:%5CKAVALON%5CKV00001.TMP"));

  // The claim goes with the move. It must be neither released nor held twice, whether moved into a
  // new object or assigned to an empty one.
  Claim moved = std::move(first);
  EXPECT_FALSE(Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP"));
  Claim again;
  again = std::move(moved);
  again.Drop();
  // This claim is a temporary and ends with the statement, so the folder must be empty again on
  // the next line.
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP"));
  EXPECT_TRUE(std::filesystem::is_empty(machine.Path() / "claims"));
}

TEST(Claim, IsNoneWhereTheMachineCannotKeepOne) {
  const TempFolder machine;
  // A file stands where the folder of claims belongs. No claim can be made, but nobody holds it
  // and the disk is not full.
  WriteHostFile(machine.Path() / "claims", {});
  const Claim refused = Claim::Take(machine.Path(), "name");
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.IsHeldElsewhere());
  EXPECT_FALSE(refused.FullMachineFolder());
}

// Out of files, whether its folder of claims is yet to be made or is there already.
TEST(Claim, NamesTheMachineFolderThatHasNoRoomForIt) {
  const TempFolder machine;
  EXPECT_TRUE(PassesInChild([&] {
    FillFolder(machine.Path(), NoRoom::INODES);
    for (const bool hasFolder : {false, true}) {
      if (hasFolder) {
        // Frees one file's place, which the new folder takes up at once. The folder then exists,
        // but there is still no room for a claim in it.
        std::filesystem::remove(machine.Path() / "filler-0");
        std::filesystem::create_directory(machine.Path() / "claims");
      }
      const Claim refused = Claim::Take(machine.Path(), "name");
      EXPECT_FALSE(refused) << hasFolder;
      EXPECT_FALSE(refused.IsHeldElsewhere()) << hasFolder;
      EXPECT_EQ(refused.FullMachineFolder(), machine.Path()) << hasFolder;
    }
  }));
}

}  // namespace
}  // namespace kavalon
