// What holds on a folder drive and on an image alike.
#include <gmock/gmock.h>

#include "platform/dos/files.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

using testing::ElementsAre;
using Names = std::vector<std::string>;

// Each test runs twice, with drive C: as a host folder when the parameter is false and as a disk
// image when it is true.
class AnyDrive : public testing::TestWithParam<bool> {
 protected:
  // Runs while the members are being set up, which is why it is static and is handed the machine.
  // The image has to be in place before WORK is made, or the directory would be on the folder
  // drive.
  static Dos& Prepare(TempMachine& machine) {
    if (GetParam()) machine.AddImageDrive('C', DiskFormat::HARD_DISK_10MB);
    machine.MakeDirectory("WORK");
    machine.TheDos().ChangeDirectory("work");
    return machine.TheDos();
  }

  Names Found(std::string_view pattern, FileAttributes attributes = ATTRIBUTE_NORMAL,
              NameStyle style = NameStyle::SHORT) {
    Names names;
    const std::vector<FindRecord> records = machine.TheDos(style).Find(pattern, attributes).value();
    for (const FindRecord& record : records) names.push_back(record.name);
    return names;
  }

  TempMachine machine;
  Dos& dos = Prepare(machine);
};

TEST_P(AnyDrive, SearchesFollowDosWildcardsAndAttributes) {
  for (const char* name : {"A.COM", "AB.EXE", "HIDDEN.EXE", "README", "SUB\\X"})
    machine.PutText(std::string("WORK\\") + name, "");
  ASSERT_TRUE(dos.SetAttributes("hidden.exe", ATTRIBUTE_HIDDEN));
  // A folder drive needs extended attributes on the host to remember that a file is hidden; an
  // image holds the attribute itself.
  if (!GetParam() && !HostKeepsAttributes()) GTEST_SKIP() << "the host has no extended attributes";
  // A pattern without a dot asks for an empty extension, so * finds README alone. A question mark
  // also matches nothing at the end of a name: a?.* finds A.COM.
  const std::pair<const char*, Names> cases[] = {{"*.*", {"A.COM", "AB.EXE", "README"}},
                                                 {"*", {"README"}},
                                                 {"*.", {"README"}},
                                                 {"a?.*", {"A.COM", "AB.EXE"}},
                                                 {"*.exe", {"AB.EXE"}},
                                                 {"readme.*", {"README"}},
                                                 {"a.com", {"A.COM"}},
                                                 {"NONE", {}}};
  for (const auto& [pattern, names] : cases) EXPECT_EQ(Found(pattern), names) << pattern;
  EXPECT_THAT(Found("*.*", FIND_EVERYTHING),
              ElementsAre(".", "..", "A.COM", "AB.EXE", "HIDDEN.EXE", "README", "SUB"));
  // For long names the pattern is matched against the whole name, dot included, so *e finds
  // AB.EXE.
  EXPECT_THAT(Found("\\WORK\\*e", ATTRIBUTE_NORMAL, NameStyle::LONG), ElementsAre("AB.EXE", "README"));
  // A directory that does not exist is an error, whereas a pattern that matches nothing, as above,
  // gives an empty list.
  EXPECT_FALSE(dos.Find("NONE\\*.*", FIND_EVERYTHING));
}

TEST_P(AnyDrive, KeepsACurrentDirectoryForEachDriveInTheProgramsOwnNames) {
  machine.MakeDirectory("WORK\\Old Games\\sub");
  Dos& windows = machine.TheDos(NameStyle::LONG);
  // Takes forward slashes, a dot as a step, a slash at the end and the long name, though this view
  // reports short ones. Drive 2 is C:, counted from 0.
  ASSERT_TRUE(dos.ChangeDirectory("c:OLD GAMES/./SUB/"));
  EXPECT_THAT(dos.CurrentDirectory(2), testing::MatchesRegex(R"(C:\\WORK\\OL[A-Z0-9~]{6}\\SUB)"));
  // The short path leads the other view to the same directory, which it reports under the long
  // names.
  ASSERT_TRUE(windows.ChangeDirectory(dos.CurrentDirectory(2)));
  EXPECT_EQ(windows.CurrentDirectory(2), "C:\\WORK\\Old Games\\sub");
  EXPECT_TRUE(windows.IsSameFile("..", "\\work\\old games"));

  // The current directory is three levels deep, so a fourth step up would leave the root.
  EXPECT_FALSE(dos.ChangeDirectory("..\\..\\..\\.."));
  EXPECT_FALSE(dos.SetCurrentDrive(7));
  EXPECT_FALSE(dos.RemoveDirectory("."));
  // The new name lies in the current directory, which is below WORK, so the directory would be
  // moved into itself.
  EXPECT_FALSE(dos.Rename("\\WORK", "INSIDE"));
}

TEST_P(AnyDrive, ABareNameFollowsTheCurrentDriveAndDirectory) {
  machine.AddFolderDrive('D');
  const Names directories = {"C:\\WORK", "C:\\WORK\\SUB", "D:\\"};
  // Each file contains the name of its directory, so its contents tell which one was opened.
  for (const std::string& directory : directories) machine.PutText(directory + "\\F", directory);
  Dos& both = machine.TheDos();
  for (const std::string& directory : directories) {
    EnterDirectory(both, directory);
    EXPECT_EQ(ReadWholeFile(both, "F"), directory);
  }
  both.SetCurrentDrive(2);
  // D: was entered last, but C: still remembers WORK\\SUB, the directory entered there before it.
  EXPECT_EQ(ReadWholeFile(both, "F"), directories[1]);
}

TEST_P(AnyDrive, AFileReplacedByItsShortNameKeepsItsLongOne) {
  machine.PutText("WORK\\My settings.ini", "old");
  const std::string shortName = Found("*.INI").at(0);
  // Makes the nth use of one kind of call fail during a replacement, and returns whether it got
  // that far. The file is written afresh each time, so the attempts do not depend on each other.
  const auto attempt = [&](Fault FaultyDos::*call, int nth) {
    machine.PutText("WORK\\My settings.ini", "old");
    FaultyDos faulty(dos);
    (faulty.*call).FailAt(nth);
    const bool replaced = ReplaceWholeFile(faulty, shortName, "new");
    const bool struck = (faulty.*call).HasStruck();
    // Removing the old copy and giving back the attributes come once the new contents are in place.
    const bool isAfterward = call == &FaultyDos::remove || call == &FaultyDos::setAttributes;
    // A failure before the new contents are in place must be reported and leave the old ones. One
    // that comes after must not turn success into failure.
    EXPECT_EQ(replaced, !struck || isAfterward);
    EXPECT_EQ(ReadWholeFile(dos, shortName), replaced ? "new" : "old");
    Names others = Found("\\WORK\\*.*", ATTRIBUTE_NORMAL, NameStyle::LONG);
    // The long name must still be there, and once only, although the replacement was asked for by
    // the short name.
    EXPECT_EQ(std::erase(others, "My settings.ini"), 1);
    // Only the old copy, set aside under a name of its own, may outlive a removal that failed.
    EXPECT_LE(others.size(), struck && call == &FaultyDos::remove ? 1 : 0);
    for (const std::string& other : others) {
      EXPECT_EQ(ReadWholeFile(dos, other), "old");
      // Clears the leftover, or it would be counted against the next attempt.
      dos.Delete(other);
    }
    return struck;
  };
  ForEachFailingCall({&FaultyDos::open, &FaultyDos::write, &FaultyDos::rename, &FaultyDos::remove,
                      &FaultyDos::setAttributes, &FaultyDos::cut},
                     attempt);
}

TEST_P(AnyDrive, KnowsOneFileUnderTwoLetters) {
  machine.PutText("WORK\\F", "same");
  machine.PutText("WORK\\G", "same");
  // Gives D: the same host folder or image as C:, so one file has two full names.
  machine.MapDrive('D', machine.TheMachine().Drives().front().hostPath);
  Dos& both = machine.TheDos();
  for (const std::string path : {"\\", "\\WORK", "\\WORK\\F"}) {
    EXPECT_TRUE(both.IsSameFile("C:" + path, "D:" + path)) << path;
    // G has the same contents as F, so comparing contents would wrongly call them one file.
    EXPECT_FALSE(both.IsSameFile("C:" + path, "D:\\WORK\\G")) << path;
  }
  // Source and target are one file. A move that first removed the target would lose it, so it has
  // to be refused.
  EXPECT_FALSE(MoveOver(both, "C:\\WORK\\F", "D:\\WORK\\F"));
  EXPECT_EQ(ReadWholeFile(both, "C:\\WORK\\F"), "same");
}

// A folder replaces a file, read-only or not, in one step; an image cannot, and MoveOver does it in two
// there.
TEST_P(AnyDrive, ReplacesAFileInOneStepWhereTheDriveCan) {
  machine.PutText("WORK\\OLD", "old");
  machine.PutText("WORK\\NEW", "new");
  machine.MakeDirectory("WORK\\SUB");
  dos.SetAttributes("OLD", ATTRIBUTE_READ_ONLY);
  // Replace wants a file that is already there: a directory and a missing name are both refused.
  EXPECT_FALSE(dos.Replace("NEW", "SUB"));
  EXPECT_FALSE(dos.Replace("NEW", "MISSING"));
  EXPECT_EQ(dos.Replace("NEW", "OLD"), !GetParam());
  if (GetParam()) {
    // This error says that the drive has no such function, as opposed to a replacement that was
    // tried and failed.
    EXPECT_EQ(dos.LastError(), DosError::INVALID_FUNCTION);
    EXPECT_TRUE(MoveOver(dos, "NEW", "OLD"));
  }
  EXPECT_EQ(ReadWholeFile(dos, "OLD"), "new");
  EXPECT_FALSE(PathExists(dos, "NEW"));
  EXPECT_TRUE(dos.Commit("OLD"));
  // A directory can be committed as well, even with a backslash at its end.
  EXPECT_TRUE(dos.Commit("C:\\WORK\\"));
  EXPECT_FALSE(dos.Commit("MISSING"));
}

TEST_P(AnyDrive, ProtectsReadOnlyFilesAndExistingNames) {
  machine.PutText("WORK\\A", "a");
  machine.PutText("WORK\\B", "b");
  EXPECT_FALSE(DosFile(dos, "A", FileAccess::READ).WriteAt(0, AsBytes("x")));
  dos.SetAttributes("A", ATTRIBUTE_READ_ONLY);
  EXPECT_FALSE(DosFile(dos, "A", FileAccess::READ_WRITE));
  // Opening for reading alone does not help here, because replacing would empty the file.
  EXPECT_FALSE(DosFile(dos, "A", FileAccess::READ, OpenAction::REPLACE));
  EXPECT_FALSE(dos.Delete("A"));
  // Names are the same whatever their case, so a is the existing A. The next line fails because a
  // new name may not hold a wildcard.
  EXPECT_FALSE(dos.Rename("B", "a"));
  EXPECT_FALSE(dos.Rename("B", "X*"));
  EXPECT_EQ(ReadWholeFile(dos, "A"), "a");
  EXPECT_TRUE(DeleteFileForce(dos, "A"));
}

TEST_P(AnyDrive, SmallReadsGiveTheFilesBytesAndFollowOtherHandles) {
  Bytes bytes(300'000);
  // The values vary from place to place, so that a read at a wrong position does not match by
  // chance.
  for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = at * 31 / 7;
  machine.Put("WORK\\F", bytes);
  const DosFile reader(dos, "F", FileAccess::READ);
  std::array<uint8_t, 100> part{};
  // Jumps forward, back and forward again, so bytes kept from an earlier read must not be given
  // for a new place. The last read ends at 299'900 + 100, exactly the end of the file, which is
  // why the plain Read after the loop gets 0 bytes.
  for (const int position : {0, 16'380, 262'144, 10, 299'900}) {
    ASSERT_TRUE(reader.ReadAt(position, part));
    EXPECT_TRUE(ByteView(bytes).Matches(position, part)) << position;
  }
  EXPECT_EQ(dos.Read(reader.Handle(), part), 0);
  // One byte before the start of the file, which is refused.
  EXPECT_EQ(dos.Seek(reader.Handle(), -300'001, SeekOrigin::END), -1);

  const DosFile writer(machine.TheDos(NameStyle::LONG), "\\WORK\\F", FileAccess::READ_WRITE);
  // Half of these bytes overwrite the file's last 50 and half lengthen it. The reader, opened
  // earlier through another view, must see both.
  ASSERT_TRUE(writer.WriteAt(299'950, Bytes(100, 'x')));
  EXPECT_EQ(reader.Length(), 300'050);
  EXPECT_TRUE(reader.ReadAt(299'950, part) && ByteView(part) == Bytes(100, 'x'));
}

TEST_P(AnyDrive, AFileReplacedWholeHoldsItsOldOrItsNewContentsAcrossAPowerCut) {
  // Cuts the power at the nth moment in a child process and then looks at the drive from this one.
  // It goes on for as long as a cut still takes place.
  ForEachNthFailure([&](int n) {
    machine.PutText("WORK\\TARNBY.INI", "old settings");
    // The write of another file after it is a moment at which the power may go as well.
    const bool isCut = EndsInChild(
        n,
        [&] {
          ReplaceWholeFile(dos, "TARNBY.INI", "new settings");
          ReplaceWholeFile(dos, "MIRROW.INI", "other settings");
        },
        HostFault::POWER_CUT);
    const std::optional<std::string> contents = ReadWholeFile(dos, "TARNBY.INI");
    EXPECT_THAT(contents, testing::AnyOf("old settings", "new settings"));
    if (!isCut) {
      // Without a cut both writes were completed, so the old contents are no longer acceptable.
      EXPECT_EQ(contents, "new settings");
    }
    return isCut;
  });
}

INSTANTIATE_TEST_SUITE_P(FolderAndImage, AnyDrive, testing::Bool());

}  // namespace
}  // namespace kavalon
