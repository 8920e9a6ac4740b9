/*
 * Checks how an overwritten program is renamed out of the way: first the name alone, then the
 * rename through a Dos whose rename calls fail in turn, then whole drives of programs. The drive
 * tests share RenameEveryProgram and read the results back from the host folder or the image, so
 * they see full names and contents rather than the short names that Dos works with.
 */
#include <gmock/gmock.h>

#include "hosting/dos_file_operations.h"
#include "hosting/overwritten_files.h"
#include "platform/dos/directory_walk.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

TEST(OverwrittenFiles, GetANameThatIsNeverTheirOwn) {
  // An EXE becomes VXE and other extensions, or none, become VOM; a name already ending in VOM
  // takes VXE instead, so the result always differs. The dot in OLD.DIR belongs to the folder and
  // is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\GAMES\\X.EXE", "C:\\GAMES\\X.VXE"}, {"x.com", "x.VOM"}, {"v1.2.exe", "v1.2.VXE"},
      {"C:\\OLD.DIR\\X", "C:\\OLD.DIR\\X.VOM"}, {"X.vom", "X.VXE"}, {"X.VXE", "X.VOM"}};
  for (const auto& [path, renamed] : cases) EXPECT_EQ(OverwrittenFileName(path), renamed);
}

TEST(OverwrittenFiles, ReplaceAnOlderOneOrLeaveBothAsTheyWere) {
  ForEachFailingCall({&FaultyDos::rename}, [](Fault FaultyDos::*call, int nth) {
    TempMachine machine;
    machine.PutText("GAMES\\X.EXE", "new");
    machine.PutText("GAMES\\X.VXE", "old");
    FaultyDos dos(machine.TheDos());
    dos.SetAttributes("GAMES\\X.VXE", ATTRIBUTE_READ_ONLY);
    (dos.*call).FailAt(nth);

    DosFileOperations files(dos);
    const bool renamed = RenameOverwrittenFile(files, "GAMES\\X.EXE");
    EXPECT_NE(renamed, (dos.*call).HasStruck());
    EXPECT_EQ(machine.GetText("GAMES\\X.VXE"), renamed ? "new" : "old");
    // One file remains after a rename, both after a failure; a leftover temporary file would raise
    // the count.
    EXPECT_EQ(dos.Find("GAMES\\*.*", ATTRIBUTE_NORMAL)->size(), renamed ? 1 : 2);
    return (dos.*call).HasStruck();
  });
}

void RenameEveryProgram(Dos& dos) {
  // Listed in full before the first rename, so that new names cannot disturb the listing.
  const DirectoryListing programs = ListDirectory(dos, "D:\\*.EXE").value();
  DosFileOperations files(dos);
  for (const std::string& name : programs.files)
    EXPECT_TRUE(RenameOverwrittenFile(files, "D:\\" + name)) << name;
}

TEST(OverwrittenFiles, KeepTheFullNameThatAnAliasStandsFor) {
  TempMachine machine;
  const std::filesystem::path root = machine.AddFolderDrive('D');
  // The last two differ only in case, which DOS cannot tell apart, so one of them is renamed under
  // an alias.
  for (const char* name : {"Space race 2.exe", "игра.exe", "A.EXE", "a.exe"}) WriteHostFile(root / name, {});
  RenameEveryProgram(machine.TheDos());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    names.push_back(entry.path().filename());
  EXPECT_THAT(names, testing::UnorderedElementsAre("Space race 2.VXE", "игра.VXE", "A.VXE",
                                                   testing::MatchesRegex("A~.....\\.VXE")));
}

TEST(OverwrittenFiles, DoNotReplaceAStrangerWhoseShortNameIsAlike) {
  TempMachine machine;
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("Space race 1.VXE", AsBytes("1"));
  image.Put("Space race 2.exe", AsBytes("2"));
  RenameEveryProgram(machine.TheDos());
  EXPECT_EQ(ByteView(image.Get("Space race 1.VXE")).AsText(), "1");
  EXPECT_EQ(ByteView(image.Get("Space race 2.VXE")).AsText(), "2");
  EXPECT_EQ(image.Faults(), "");
}

}  // namespace
}  // namespace kavalon
