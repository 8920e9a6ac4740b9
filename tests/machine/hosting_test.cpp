/*
 * Checks the name that an overwritten file is given, and that the renaming either completes or
 * leaves both files alone.
 */
#include <gtest/gtest.h>

#include "hosting/overwritten_files.h"
#include "platform/dos/files.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

TEST(OverwrittenFiles, GetANameThatIsNeverTheirOwn) {
  // The extension's first letter becomes V. A result equal to the old name switches between VOM
  // and VXE, and a dot in a directory is not an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\GAMES\\X.EXE", "C:\\GAMES\\X.VXE"}, {"x.com", "x.VOM"}, {"v1.2.exe", "v1.2.VXE"},
      {"C:\\OLD.DIR\\X", "C:\\OLD.DIR\\X.VOM"}, {"X.vom", "X.VXE"}, {"X.VXE", "X.VOM"}};
  for (const auto& [path, renamed] : cases) EXPECT_EQ(OverwrittenFileName(path), renamed);
}

TEST(OverwrittenFiles, ReplaceAnOlderOneOrLeaveBothAsTheyWere) {
  // A number beyond the renames made strikes nothing, and that pass must succeed.
  for (const int failingRename : {1, 2, 3}) {
    TempMachine machine;
    machine.PutText("GAMES\\X.EXE", "new");
    machine.PutText("GAMES\\X.VXE", "old");
    FaultyDos dos(machine.TheDos());
    dos.SetAttributes("GAMES\\X.VXE", ATTRIBUTE_READ_ONLY);
    dos.rename.FailAt(failingRename);

    const bool renamed = RenameOverwrittenFile(dos, "GAMES\\X.EXE");
    EXPECT_NE(renamed, dos.rename.HasStruck());
    EXPECT_EQ(machine.GetText("GAMES\\X.VXE"), renamed ? "new" : "old");
    EXPECT_EQ(dos.Find("GAMES\\*.*", ATTRIBUTE_NORMAL)->size(), renamed ? 1 : 2);
  }
}

}  // namespace
}  // namespace kavalon
