// De-installation and restore, and all three actions on a failing disk.
#include "tests/setup/setup_fixture.h"

namespace kavalon::setup {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Deinstall = SetupTest;
using Restore = SetupTest;

// The root holds files with all the names of the package, yet none may go. The Program Manager
// commands are sent all the same, and finding no package to remove counts as success.
TEST_F(Deinstall, NeverTouchesNamesakesInTheRootOfADriveWithoutThePackage) {
  PutPackage("C:\\", "of the user's");
  EXPECT_EQ(RunSetup("/DEINSTALL"), 0);
  for (const std::string& name : NAMES) EXPECT_TRUE(machine.Exists("C:\\" + name)) << name;
  EXPECT_THAT(desktop.commands,
              ElementsAre("[DeleteGroup(Kavalon)]",
                          "[ShowGroup(STARTUP,1)][DeleteItem(Scheduled Kavalon for Windows 95)]"));
}

TEST_F(Deinstall, NamesTheFileThatStaysAndRemovesTheDirectoryOnceItIsEmpty) {
  PutPackage("C:\\KAVALON\\", "");
  FaultyDos dos(machine.TheDos(NameStyle::LONG));
  // The file must still be gone after the second run, although it is read-only.
  dos.SetAttributes("C:\\KAVALON\\TARNBY.INI", ATTRIBUTE_READ_ONLY);
  // Files go in the order of NAMES, so the second deletion is that of TARNBY.EXE. The failure hits
  // this one call, which lets the next run with the same object succeed.
  dos.remove.FailAt(2);
  EXPECT_EQ(RunSetup(dos, "/DEINSTALL"), 1);
  EXPECT_EQ(desktop.boxes.back(),
            "Error!: De-installation is not complete.\n\nC:\\KAVALON\\TARNBY.EXE could not be deleted.");
  EXPECT_EQ(desktop.statusLines.front(), "DeInstalling file :- SETUP.EXE");

  // DOS does not remove a current directory, so this run begins inside the very directory that has
  // to disappear.
  dos.ChangeDirectory("C:\\KAVALON");
  EXPECT_EQ(RunSetup(dos, "/DEINSTALL"), 0);
  EXPECT_FALSE(machine.Exists("C:\\KAVALON"));
}

TEST_F(Restore, MovesBackOnlyWhatWasSaved) {
  PutPackage("C:\\KAVALON\\", "");
  machine.PutText("C:\\OLD\\tarnby.exe", "old");
  // ExpectInstalled below still wants the new SETUP.EXE, so this saved copy must not be moved back
  // with the other one.
  machine.PutText("C:\\OLD\\SETUP.EXE", "old");
  // Without a directory the restore looks in the package's own backup, which does not exist here.
  EXPECT_EQ(RunSetup("/RES"), 1);
  EXPECT_EQ(desktop.boxes.back(), "Installation Aborted: No files found to restore!");

  EXPECT_EQ(RunSetup("/res=c:\\old"), 0);
  // The file was saved in lower case and is reported in upper case.
  EXPECT_EQ(desktop.statusLines.back(), "Restored:- C:\\OLD\\TARNBY.EXE");
  package["TARNBY.EXE"] = "old";
  ExpectInstalled();
  EXPECT_FALSE(machine.Exists("C:\\OLD\\TARNBY.EXE"));
}

TEST_F(Restore, DoesNotTakeAnUnreadableDiskForAnEmptyOne) {
  // A blank image without a file system. An error on reading it must not end in the message that
  // there is nothing to restore.
  machine.AddImageDrive('A', Bytes(720 * SECTOR_SIZE));
  EXPECT_EQ(RunSetup("/RES=A:\\"), 1);
  EXPECT_EQ(desktop.boxes.back(), "Installation Aborted: Unable to open file !");
}

// Restoring from the install directory would move files onto themselves. The spellings are a
// closing backslash, a path without a drive that goes through "..", slashes, and another drive
// letter for the same folder.
TEST_F(Restore, KnowsTheInstallDirectoryUnderEverySpelling) {
  PutPackage("C:\\KAVALON\\", "");
  machine.MapDrive('D', machine.HostPath("C:\\KAVALON"));
  machine.SetProgram("C:\\DISK\\SETUP.EXE");
  const Files before = FilesOnC();
  for (const std::string directory : {"C:\\KAVALON\\", "\\DISK\\..\\KAVALON\\.", "C:/KAVALON", "D:\\"}) {
    RunSetup("/RES=" + directory);
    EXPECT_EQ(desktop.boxes.back(), "Installation Aborted: No files found to restore!") << directory;
    // Stops at the first change, since the next spelling would otherwise start from files that are
    // already damaged.
    ASSERT_TRUE(FilesOnC() == before) << directory;
  }
}

// The member pointer picks which kind of Dos call is made to fail, so that one test body serves
// open, read, write and rename.
struct FailingDisk {
  const char* name;
  const char* commandLine;
  Fault FaultyDos::*fault;
};

class OnAFailingDisk : public testing::TestWithParam<FailingDisk> {
 protected:
  // Spelled like the keys of Files: upper case, from the root, with '/'.
  static constexpr const char* BACKUP_NOTE = "KAVALON/BACKUP/PARTIAL.TXT";

  // Both the sound rig and every failing one go through this, so their starting files are equal
  // and can be compared by name. The contents name the file and where it was put, so a misplaced
  // file shows.
  static void Prepare(SetupRig& rig) {
    rig.PutPackage("C:\\KAVALON\\", "installed");
    // Row 7 is MIRROW.INI, so the backup holds the last four files and lacks the first seven.
    rig.PutPackage("C:\\KAVALON\\BACKUP\\", "saved", 7);
    rig.machine.PutText("C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\nmouse=*vmd\r\n");
    rig.machine.PutText("C:\\AUTOEXEC.DOS", "PATH C:\\DOS\r\n");
    // CONFIG.DOS is the sign of a previous DOS without which AUTOEXEC.DOS is not edited. The other
    // three are earlier backups, there to show whether a run that was cut short overwrote them.
    for (const std::string name : {"CONFIG.DOS", "AUTOEXEC.OLD", "AUTOEXEC.~~~", "WINDOWS\\SYSTEM.OLD"}) {
      rig.machine.PutText("C:\\" + name, name);
    }
    // Gives the de-installation lines in the system files to take out; otherwise it would have
    // nothing to edit there.
    if (GetParam().commandLine == std::string("/DEINSTALL")) rig.RunSetup("/ENVONLY");
  }

  static std::string Contents(const Files& files, const std::string& name) {
    // A file that does not exist thus compares like one more content, and the checks need no case
    // of their own for it.
    return files.contains(name) ? files.at(name) : "(missing)";
  }
  // A file of the package and its backup are each other's.
  static std::string Counterpart(const std::string& name) {
    const std::string package = "KAVALON/", backup = package + "BACKUP/";
    // Must come before the test for the package, whose prefix the backup's paths share.
    // KAVALON/BACKUP/TARNBY.EXE gives KAVALON/TARNBY.EXE and the other way round; names outside
    // the package give themselves.
    if (name.starts_with(backup)) return package + name.substr(backup.size());
    return name.starts_with(package) ? backup + name.substr(package.size()) : name;
  }
};

// A sound run first shows the intended files and counts the calls of the chosen kind. Then a fresh
// rig is run once for every call, with that one failing, and its files are held against those
// before and those intended.
TEST_P(OnAFailingDisk, EveryFileIsAsBeforeOrAsIntendedAndNoSuccessIsShown) {
  SetupRig sound;
  Prepare(sound);
  const Files before = sound.FilesOnC();
  FaultyDos counted(sound.machine.TheDos(NameStyle::LONG));
  ASSERT_EQ(sound.RunSetup(counted, GetParam().commandLine), 0);
  const Files intended = sound.FilesOnC();
  const int calls = (counted.*GetParam().fault).Calls();
  // With no calls the loop below would pass without testing anything.
  ASSERT_GT(calls, 0);

  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE(nth);
    SetupRig rig;
    Prepare(rig);
    // Made after Prepare, so call 1 is the first one of the run under test and not one of the
    // preparation.
    FaultyDos dos(rig.machine.TheDos(NameStyle::LONG));
    (dos.*GetParam().fault).FailAt(nth);
    EXPECT_EQ(rig.RunSetup(dos, GetParam().commandLine), 1);
    // Matches both "successfully" and "successful." at the end of a sentence.
    EXPECT_THAT(rig.desktop.boxes, Not(Contains(testing::ContainsRegex("successful(ly|\\.)"))));

    const Files after = rig.FilesOnC();
    for (const auto& [name, contents] : before) {
      const std::string now = Contents(after, name);
      // The backup of a package older than the one installed goes before the first file is saved.
      const bool superseded =
          name.starts_with("KAVALON/BACKUP/") && now == "(missing)" && Contents(intended, name) != contents;
      EXPECT_TRUE(now == contents || now == Contents(intended, name) || superseded)
          << name << " holds " << now;
      // What the whole run keeps, in its place or moved between the package and its backup, is kept.
      const std::string counterpart = Counterpart(name);
      const auto keeps = [&](const Files& files) {
        return Contents(files, name) == contents || Contents(files, counterpart) == contents;
      };
      // Reads as an implication: what the whole run keeps, the run that was cut short must keep
      // too. What the whole run itself gives up may be gone.
      EXPECT_TRUE(keeps(after) || !keeps(intended)) << name << " is lost";
    }
    for (const auto& [name, contents] : after) {
      // The note says that the backup beside it was cut short.
      const bool isNew = name.starts_with("KAVALON/") && !before.contains(name) && name != BACKUP_NOTE;
      // A file that was not there before must have its full intended contents, so half a copy
      // under its final name fails.
      EXPECT_TRUE(!isNew || contents == Contents(intended, name)) << name << " holds " << contents;
    }
    for (const auto& [current, backup] :
         {std::pair("WINDOWS/SYSTEM.INI", "WINDOWS/SYSTEM.OLD"), std::pair("AUTOEXEC.DOS", "AUTOEXEC.OLD")}) {
      // If the file was not edited, its earlier backup must be untouched; if it was, the backup
      // must be the one that the whole run makes. An edit without its backup fails, and so does a
      // backup replaced for no edit.
      const bool unchanged = after.at(current) == before.at(current);
      EXPECT_EQ(after.at(backup), (unchanged ? before : intended).at(backup));
    }
    // Temporary copies must be cleared away after a failure as well, anywhere on the drive.
    EXPECT_THAT(after, Not(Contains(testing::Key(HasSubstr(".TMP")))));
  }
}

INSTANTIATE_TEST_SUITE_P(Setup, OnAFailingDisk,
                         testing::Values(FailingDisk{"InstallOpen", "/NOMEM", &FaultyDos::open},
                                         FailingDisk{"InstallRead", "/NOMEM", &FaultyDos::read},
                                         FailingDisk{"InstallWrite", "/NOMEM", &FaultyDos::write},
                                         FailingDisk{"InstallRename", "/NOMEM", &FaultyDos::rename},
                                         FailingDisk{"RestoreRead", "/RES", &FaultyDos::read},
                                         FailingDisk{"RestoreWrite", "/RES", &FaultyDos::write},
                                         FailingDisk{"RestoreRename", "/RES", &FaultyDos::rename},
                                         FailingDisk{"DeinstallWrite", "/DEINSTALL", &FaultyDos::write},
                                         FailingDisk{"DeinstallRename", "/DEINSTALL", &FaultyDos::rename}),
                         [](const auto& each) { return each.param.name; });

}  // namespace
}  // namespace kavalon::setup
