#include "platform/machine/claim.h"

#include <gtest/gtest.h>

#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

TEST(Claim, IsHeldByOneAtATimeUntilDroppedAndLeavesNothingBehind) {
  const TempFolder machine;
  Claim first = Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP");
  ASSERT_TRUE(first);
  EXPECT_FALSE(Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP"));
  // Names that differ only where a file name could not tell them apart.
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:/KAVALON/KV00001.TMP"));
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:%5CKAVALON%5CKV00001.TMP"));

  Claim moved = std::move(first);
  EXPECT_FALSE(Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP"));
  Claim again;
  again = std::move(moved);
  again.Drop();
  EXPECT_TRUE(Claim::Take(machine.Path(), "C:\\KAVALON\\KV00001.TMP"));
  EXPECT_TRUE(std::filesystem::is_empty(machine.Path() / "claims"));
}

TEST(Claim, IsNoneWhereTheMachineCannotKeepOne) {
  const TempFolder machine;
  WriteHostFile(machine.Path() / "claims", {});
  EXPECT_FALSE(Claim::Take(machine.Path(), "name"));
}

}  // namespace
}  // namespace kavalon
