/*
 * Tests a host folder served as DOS drive D:. The tests change files on the host side through root
 * and look at them through the Dos calls, or the other way round, then compare the two. Add writes
 * each file's own host name into it, so the text read through a DOS name tells which host file
 * that name reached. The fixture makes a new machine and folder for each test. Where a test
 * depends on what the drive remembers of a folder, it first waits until that folder has settled.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <set>

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"
#include "platform/dos/names/name_rules.h"
#include "platform/dos/names/name_table.h"
#include "platform/posix/change_stamp.h"
#include "tests/platform/machine/file_size_limit.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class FolderDrive : public testing::Test {
 protected:
  // Drives count from A as 0, so 3 is D, and a path without a drive letter starts at root.
  FolderDrive() { dos.SetCurrentDrive(3); }

  // Each file holds its own host name.
  void Add(const std::string& name) { WriteHostFile(root / name, AsBytes(name)); }
  std::string DosPathOf(const std::string& name, NameStyle style = NameStyle::SHORT) {
    return machine.TheMachine().DosPathOf(root / name, style).value();
  }
  // An attribute that is missing reads as empty text, because getxattr then returns -1 and the
  // maximum makes that a length of 0.
  std::string ExtendedAttribute(const std::string& name) {
    std::string text(100, '\0');
    text.resize(
        std::max<ssize_t>(getxattr((root / name).c_str(), "user.DOSATTRIB", text.data(), text.size()), 0));
    return text;
  }
  struct stat HostStatus(const std::string& name) {
    struct stat status {};
    stat((root / name).c_str(), &status);
    return status;
  }
  // Until then the drive trusts nothing that it has read there.
  void WaitUntilSettled(const std::string& name) {
    // An empty name stands for the root folder itself.
    WaitUntil([&] { return ChangeStamp(HostStatus(name)).VouchesFor(ChangeStamp(HostStatus(name))); });
  }

  // The order of these members matters: the initializers of root and dos call machine, and the
  // drive is added before its Dos is taken.
  TempMachine machine;
  fs::path root = machine.AddFolderDrive('D');
  Dos& dos = machine.TheDos();
};

TEST_F(FolderDrive, ReachesEveryFileByBothNamesInAnyCase) {
  // Names that DOS cannot hold as they are: alike but for case, with blanks, separators, control
  // characters, wildcards or invalid UTF-8, and one of 255 bytes, the usual limit on Linux. It is
  // a set, so that it can be compared with the names reached whatever the order of the listing.
  std::set<std::string> names = {"Ostrel.VxD",
                                 "a.exe",
                                 "A.EXE",
                                 "A.exe",
                                 "two  blanks.com",
                                 "snake.comx",
                                 "snake.com ",
                                 "v1.2.3.exe",
                                 "back\\slash.exe",
                                 "bell\a\n.exe",
                                 "\xFF\xFE.exe",
                                 "игра.exe",
                                 "café.exe",
                                 "CAFÉ.EXE",
                                 "dot.",
                                 "...",
                                 " ",
                                 ".exe",
                                 "c:",
                                 "what?*",
                                 std::string(255, 'n')};
  for (const std::string& name : names) Add(name);
  // A file that is really called as another's alias.
  const std::string impostor = DosPathOf("v1.2.3.exe").substr(3);
  // Now one host file bears the very name by which DOS reached another, and the two must still
  // have a DOS name each.
  Add(impostor);
  names.insert(impostor);

  for (const NameStyle style : {NameStyle::SHORT, NameStyle::LONG}) {
    std::set<std::string> reached;
    const DirectoryListing listing = ListDirectory(machine.TheDos(style), "D:\\*.*").value();
    for (const std::string& name : listing.files) {
      const std::string hostName = ReadWholeFile(machine.TheDos(style), "D:\\" + name).value();
      reached.insert(hostName);
      EXPECT_EQ(ReadWholeFile(machine.TheDos(style), "D:\\" + ToUpper(name)), hostName);
      // The way back must give the listed name. If two listed names read the same file, this would
      // fail for one of them.
      EXPECT_EQ(DosPathOf(hostName, style), "D:\\" + name);
      if (style == NameStyle::LONG) continue;
      // 12 is eight characters, a dot and an extension of three.
      EXPECT_TRUE(name.size() <= 12 && name == ToUpper(name)) << name;
      // The size check leaves out the file called just ".exe", whose 4 characters are no
      // extension, while "A.exe" with 5 counts.
      EXPECT_EQ(name.ends_with(".EXE"), hostName.size() > 4 && EndsWithIgnoringCase(hostName, ".exe"))
          << name;
      // What the monitor judges a file by, without the drive at hand.
      EXPECT_EQ(SplitName(DriveShortNameOf(hostName)).extension, SplitName(name).extension) << name;
    }
    EXPECT_EQ(reached, names);
  }
  EXPECT_EQ(DosPathOf("Ostrel.VxD"), "D:\\OSTREL.VXD");
  EXPECT_EQ(machine.HostPath("d:\\OSTREL.VXD"), root / "Ostrel.VxD");
}

TEST_F(FolderDrive, AliasesStayWhileNeighboursComeAndGo) {
  for (const char* name : {"Long name 1.exe", "Long name 2.exe", "A.EXE", "a.exe"}) Add(name);
  // Both aliases are taken before anything changes, and must hold to the end.
  const std::string longOne = DosPathOf("Long name 2.exe");
  const std::string namesake = DosPathOf("a.exe");
  // Two files match this name when case is ignored; the one spelled exactly so must be replaced,
  // not "a.exe".
  ASSERT_TRUE(ReplaceWholeFile(dos, "A.EXE", "replaced"));
  EXPECT_EQ(ReadHostText(root / "A.EXE"), "replaced");

  fs::remove(root / "Long name 1.exe");
  fs::remove(root / "A.EXE");
  // The new name sorts before the one that is left, so an alias counted afresh from the order of
  // the names could move to the wrong file.
  Add("Long name 0.exe");
  EXPECT_EQ(ReadWholeFile(dos, longOne), "Long name 2.exe");
  EXPECT_EQ(ReadWholeFile(dos, namesake), "a.exe");
}

TEST_F(FolderDrive, SeesAtOnceWhatOthersChange) {
  // A large folder is watched, a small one is read again.
  for (const int count : {1, 300}) {
    const std::string folder = Format("f%d", count);
    for (int number = 0; number < count; ++number) Add(Format("%s/%d.com", folder.c_str(), number));
    WaitUntilSettled(folder);
    EXPECT_EQ(ReadWholeFile(dos, folder + "\\0.COM"), folder + "/0.com");
    // The texts are all 11 bytes long, so from one to the next the size of 0.com does not show the
    // change.
    for (const char* text : {"same size 1", "same size 2", "same size 3", "same size 4"}) {
      // This also makes the drive look for a file that is not there, an answer it must not keep
      // once new.com is written.
      EXPECT_FALSE(PathExists(dos, folder + "\\NEW.COM"));
      for (const char* name : {"0.com", "new.com"}) {
        WriteHostFile(root / folder / name, AsBytes(text));
        EXPECT_EQ(ReadWholeFile(dos, folder + "\\" + name), text);
      }
      fs::remove(root / folder / "new.com");
    }
    // The path that led to 0.com must now lead to the file that matches it exactly.
    Add(folder + "/0.COM");
    EXPECT_EQ(ReadWholeFile(dos, folder + "\\0.COM"), folder + "/0.COM");

    // The folder leaves the drive and another takes its name, so nothing known of the old one may
    // show in the listing.
    fs::rename(root / folder, machine.Folder() / folder);
    Add(folder + "/other");
    EXPECT_THAT(ListDirectory(dos, folder + "\\*.*").value().files, ElementsAre("OTHER"));
  }
}

// What the drive knows of folders that have not changed for a while gives the path, and a change shows at
// once: a namesake that takes the short name of a file, a folder on the way renamed and another put in its
// place. A large folder is watched, a small one is read again.
TEST_F(FolderDrive, TheDosPathOfAHostFileFollowsItsFoldersAtOnce) {
  // All the paths are taken before any is followed back, which reads the folders again.
  const auto leadBack = [&](const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) paths.push_back(DosPathOf(name));
    for (size_t index = 0; index < names.size(); ++index) {
      EXPECT_EQ(machine.HostPath(paths[index]), root / names[index]) << paths[index];
    }
  };
  // Once they have settled, the folders on the way are read again, and known from then on.
  const auto settle = [&](const std::string& name) {
    WaitUntilSettled(fs::path(name).parent_path());
    WaitUntilSettled("");
    // The second round asks again for what the first has just read.
    for (int time = 0; time < 2; ++time) leadBack({name});
  };
  for (const int count : {1, 300}) {
    const std::string folder = Format("Old folder %d", count);
    const std::string moved = Format("Other folder %d", count);
    // Counting starts at 1 because a.exe makes up the number: one file in the small folder, 299
    // and a.exe in the large one.
    for (int number = 1; number < count; ++number) Add(Format("%s/%d.com", folder.c_str(), number));
    Add(folder + "/a.exe");
    settle(folder + "/a.exe");

    // No wait follows, so the paths must be right although the folder has just changed.
    Add(folder + "/A.EXE");
    leadBack({folder + "/a.exe", folder + "/A.EXE"});
    settle(folder + "/a.exe");

    fs::rename(root / folder, root / moved);
    Add(folder + "/a.exe");
    leadBack({folder + "/a.exe", moved + "/a.exe", moved + "/A.EXE"});
  }
}

TEST_F(FolderDrive, NothingLeadsOutOfIt) {
  fs::create_symlink("../machine.ini", root / "FILE");
  fs::create_directory_symlink("..", root / "OUT");
  fs::create_symlink("LOOP", root / "LOOP");
  // The target does not exist, so an open that creates files would make it outside the drive if it
  // followed the link.
  fs::create_symlink("../planted", root / "DANGLING");
  // A plain open of a pipe for reading waits for a writer, so a drive that tried it would hang
  // here.
  mkfifo((root / "PIPE").c_str(), 0600);

  EXPECT_TRUE(dos.Find("*.*", FIND_EVERYTHING).value().empty());
  for (const char* path :
       {"FILE", "OUT\\machine.ini", "LOOP", "LOOP\\X", "DANGLING", "PIPE", "..\\machine.ini",
        "\\X/../../machine.ini", ".. \\machine.ini", "...\\machine.ini"}) {
    EXPECT_FALSE(DosFile(dos, path, FileAccess::READ)) << path;
    EXPECT_FALSE(DosFile(dos, path, FileAccess::READ_WRITE, OpenAction::REPLACE)) << path;
    EXPECT_FALSE(dos.Delete(path) || dos.SetAttributes(path, ATTRIBUTE_READ_ONLY) ||
                 dos.ChangeDirectory(path))
        << path;
  }
  Add("real");
  // The link does not show in the drive, but its name is taken: a plain rename on the host would
  // replace it.
  EXPECT_FALSE(dos.Rename("REAL", "FILE"));
  EXPECT_FALSE(fs::exists(machine.Folder() / "planted"));
}

TEST_F(FolderDrive, ACureLeavesModeAttributesAndTimeExactlyAsTheyWere) {
  // The last attribute holds a zero byte, hence its length: 4 characters, the zero and 4 more make
  // 9. What follows the zero must survive too.
  const std::pair<mode_t, std::string> cases[] = {
      {0664, ""}, {0555, "0x26"}, {0440, "0x0"}, {0600, std::string("0x21\0more", 9)}};
  for (const auto& [mode, attribute] : cases) {
    const std::string name = Format("%o", mode);
    Add(name);
    // Where the file system takes no such attribute, the case is skipped.
    if (!attribute.empty() &&
        setxattr((root / name).c_str(), "user.DOSATTRIB", attribute.data(), attribute.size(), 0) != 0)
      continue;
    // The mode comes after the attribute, since setting a user attribute needs write permission,
    // which 0555 and 0440 take away.
    chmod((root / name).c_str(), mode);
    const struct stat before = HostStatus(name);

    const FileAttributes saved = dos.Status(name).value().attributes;
    ASSERT_TRUE(dos.SetAttributes(name, ATTRIBUTE_NORMAL));
    EXPECT_EQ(ExtendedAttribute(name), attribute == "0x0" ? attribute : "");
    const DosFile file(dos, name, FileAccess::READ_WRITE);
    const DosTimestamp time = dos.FileTime(file.Handle()).value();
    // The truncation comes after the time is set and must not leave a new one. The time is
    // compared to the nanosecond, far finer than the two-second steps of a DOS file time.
    ASSERT_TRUE(file.Append(AsBytes("x")) && dos.SetFileTime(file.Handle(), time) && file.Truncate(1));
    ASSERT_TRUE(dos.SetAttributes(name, saved));

    const struct stat after = HostStatus(name);
    EXPECT_EQ(std::tie(after.st_mode, after.st_mtim.tv_sec, after.st_mtim.tv_nsec),
              std::tie(before.st_mode, before.st_mtim.tv_sec, before.st_mtim.tv_nsec));
    EXPECT_EQ(ExtendedAttribute(name), attribute);
  }
}

TEST_F(FolderDrive, AReplacedFileKeepsItsModeAndOwner) {
  Add("private.ini");
  chmod((root / "private.ini").c_str(), 0710);
  // Only a privileged process may give a file to another owner; otherwise the mode and the present
  // owner are compared.
  if (geteuid() == 0) {
    ASSERT_EQ(chown((root / "private.ini").c_str(), 1234, 5678), 0);
  }
  const struct stat before = HostStatus("private.ini");
  ASSERT_TRUE(ReplaceWholeFile(dos, "PRIVATE.INI", "new"));
  const struct stat after = HostStatus("private.ini");
  EXPECT_EQ(std::tie(after.st_mode, after.st_uid, after.st_gid),
            std::tie(before.st_mode, before.st_uid, before.st_gid));
}

TEST_F(FolderDrive, AFileMovesOverAnotherLinkToItself) {
  Add("ONE");
  fs::create_hard_link(root / "ONE", root / "TWO");
  // When both names are links to one file, the host's rename reports success and leaves both, so
  // the move must itself see that ONE goes.
  EXPECT_TRUE(MoveOver(dos, "ONE", "TWO"));
  EXPECT_THAT(ListDirectory(dos).value().files, ElementsAre("TWO"));
}

TEST_F(FolderDrive, ReadingOrAReadOnlyDriveChangesNothing) {
  Add("sub/file");
  const auto state = [&] {
    // The access, modification and change times: even reading through the drive must not move the
    // first.
    return RunTool({{"stat", "-c", "%x %y %z", root, root / "sub", root / "sub/file"}});
  };
  const std::string before = state();
  machine.MapDrive('E', root, "readonly");
  Dos& guarded = machine.TheDos();
  EXPECT_EQ(guarded.Find("E:\\SUB\\*.*", ATTRIBUTE_NORMAL).value().size(), 1);
  EXPECT_EQ(ReadWholeFile(guarded, "E:\\SUB\\FILE"), "sub/file");
  EXPECT_FALSE(DosFile(guarded, "E:\\SUB\\FILE", FileAccess::READ_WRITE));
  EXPECT_FALSE(DeleteFileForce(guarded, "E:\\SUB\\FILE") || guarded.MakeDirectory("E:\\NEW") ||
               guarded.Rename("E:\\SUB", "E:\\X"));
  EXPECT_EQ(state(), before);
}

TEST_F(FolderDrive, AHugeFileHasNoLengthAndAFullDiskTakesNothing) {
  Add("huge");
  // This is 2147483648, one more than a signed 32-bit length can hold.
  fs::resize_file(root / "huge", 0x80000000);
  EXPECT_EQ(DosFile(dos, "HUGE", FileAccess::READ).Length(), -1);

  Add("small");
  {
    const FileSizeLimit limit(100);
    // The write would run from 2 to 202, so the host can take 98 bytes before the limit stops it.
    // The file must nevertheless end as it was, with its 5 bytes.
    EXPECT_FALSE(DosFile(dos, "SMALL", FileAccess::READ_WRITE).WriteAt(2, Bytes(200)));
  }
  // The file was closed at the end of the statement above, and the error must outlast that.
  EXPECT_EQ(dos.LastError(), DosError::DISK_FULL);
  EXPECT_EQ(ReadWholeFile(dos, "SMALL"), "small");
}

}  // namespace
}  // namespace kavalon
