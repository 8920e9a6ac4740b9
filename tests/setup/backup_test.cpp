// The older package that an installation saves, and that a restore puts back.
#include "base/text.h"
#include "tests/setup/setup_fixture.h"

namespace kavalon::setup {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BackupTest : public SetupTest {
 protected:
  // Each test starts with the older package installed, so the first installation has files to
  // replace unless the test clears the directory first.
  BackupTest() { PutPackage("C:\\KAVALON\\", "older"); }

  // The files below a directory of drive C:, by their names.
  Files FilesIn(const std::string& directory) const {
    // The directory must end in a slash, because the search for a further slash starts right
    // behind it. For "KAVALON/" it passes over "KAVALON/BACKUP/TARNBY.EXE", so the backup never
    // counts as part of the package.
    Files files;
    for (const auto& [path, contents] : FilesOnC()) {
      if (path.starts_with(directory) && path.find('/', directory.size()) == std::string::npos) {
        files[path.substr(directory.size())] = contents;
      }
    }
    return files;
  }
  static Files OlderPackage() {
    Files files;
    // The paths on drive C: come in capitals, so the keys do too, while the contents keep the
    // spelling in NAMES.
    for (const std::string& name : NAMES) files[ToUpper(name)] = name + " older";
    // Setup does not save its own older program, so a restore leaves the new SETUP.EXE in place.
    files.erase("SETUP.EXE");
    return files;
  }
};

TEST_F(BackupTest, RestoreGivesBackTheOlderPackageThatAnInstallationReplaced) {
  machine.PutText("C:\\KAVALON\\REPORT.DOC", "the user's");
  EXPECT_EQ(RunSetup(), 0);
  ExpectInstalled();
  EXPECT_TRUE(FilesIn("KAVALON/BACKUP/") == OlderPackage());

  EXPECT_EQ(RunSetup("/RES"), 0);
  EXPECT_EQ(desktop.boxes.back(), "Installation Aborted: Old version successfully restored!");
  Files restored = OlderPackage();
  restored["SETUP.EXE"] = package["SETUP.EXE"];
  restored["REPORT.DOC"] = "the user's";
  // The whole maps are compared, so a file too many fails this as well as a missing or changed
  // one.
  EXPECT_TRUE(FilesIn("KAVALON/") == restored);
  EXPECT_THAT(FilesIn("KAVALON/BACKUP/"), IsEmpty());
}

// A file that is the same in both packages has no backup, so nothing brings it back once it is gone.
TEST_F(BackupTest, ARestoreThatLeavesAFileMissingSaysWhich) {
  machine.PutText("C:\\DISK\\TARNBY.HLP", "TARNBY.HLP older");
  EXPECT_EQ(RunSetup(), 0);
  std::filesystem::remove(machine.HostPath("C:\\KAVALON\\TARNBY.HLP"));
  EXPECT_EQ(RunSetup("/RES"), 1);
  EXPECT_EQ(desktop.boxes.back(),
            "Installation Aborted: Old version restored, but these files are missing:\nTARNBY.HLP");
  // The missing file makes the run end with 1, but the other files have still been brought back.
  EXPECT_EQ(machine.GetText("C:\\KAVALON\\TARNBY.EXE"), "TARNBY.EXE older");
}

TEST_F(BackupTest, RestoreGivesBackTheOlderPackageOnAnImageDrive) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  PutPackage("D:\\KAVALON\\", "older");
  // Drives count from 0 for A:, so 3 is D:.
  desktop.drive = 3;
  EXPECT_EQ(RunSetup("/NOMEM"), 0);
  ExpectInstalled("D:\\KAVALON\\");
  EXPECT_EQ(RunSetup("/RES"), 0);
  for (const auto& [name, contents] : OlderPackage())
    EXPECT_EQ(machine.GetText("D:\\KAVALON\\" + name), contents);
  EXPECT_EQ(image.Faults(), "");
}

TEST_F(BackupTest, GoesToTheDirectoryThatOpensTheCommandLine) {
  // The two runs spell the directory differently, in case and in the closing backslash, and must
  // still mean the same one.
  EXPECT_EQ(RunSetup("/bak=c:\\saved\\"), 0);
  EXPECT_TRUE(FilesIn("SAVED/") == OlderPackage());
  EXPECT_FALSE(machine.Exists("C:\\KAVALON\\BACKUP"));
  EXPECT_EQ(RunSetup("/RES=C:\\SAVED"), 0);
  EXPECT_EQ(machine.GetText("C:\\KAVALON\\KAVALON.CTL"), "KAVALON.CTL older");
}

TEST_F(BackupTest, SavesNothingWithNoBakOrForAFreshInstallation) {
  EXPECT_EQ(RunSetup("/NOMEM /NOBAK"), 0);
  ExpectInstalled();
  EXPECT_FALSE(machine.Exists("C:\\KAVALON\\BACKUP"));

  // With the directory gone there is nothing to replace, so even a run without /NOBAK makes no
  // backup.
  std::filesystem::remove_all(machine.HostPath("C:\\KAVALON"));
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_FALSE(machine.Exists("C:\\KAVALON\\BACKUP"));
}

TEST_F(BackupTest, InstallingTheSameVersionAgainKeepsTheBackupOfTheOlderOne) {
  EXPECT_EQ(RunSetup(), 0);
  // This run finds each installed file equal to the new one. It has nothing to save, and must not
  // clear what the first run saved.
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(FilesIn("KAVALON/BACKUP/") == OlderPackage());
}

// The backup of a package before it would come back in place of the files that both share.
TEST_F(BackupTest, RestoreGivesBackWhatTheLastInstallationReplaced) {
  EXPECT_EQ(RunSetup(), 0);
  // Only this file now differs from the installed package, so the next backup holds it alone, with
  // the contents that the first run installed. The older package's files are gone from the backup.
  machine.PutText("C:\\DISK\\TARNBY.HLP", "TARNBY.HLP newest");
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(FilesIn("KAVALON/BACKUP/") == Files({{"TARNBY.HLP", package["TARNBY.HLP"]}}));

  machine.PutText("C:\\KAVALON\\TARNBY.INI", "[Report]\r\nGeneratereport = No\r\n");
  const Files configured = FilesIn("KAVALON/");
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(FilesIn("KAVALON/BACKUP/") == Files({{"TARNBY.INI", "[Report]\r\nGeneratereport = No\r\n"}}));
  EXPECT_EQ(RunSetup("/RES"), 0);
  EXPECT_TRUE(FilesIn("KAVALON/") == configured);
}

TEST_F(BackupTest, AnInstallationThatStoppedShortIsFinishedWithoutLosingTheOlderFiles) {
  machine.MakeDirectory("C:\\MORE");
  for (const std::string name : {"MIRROW.EXE", "MIRROW.HLP", "MIRROW.CNT", "MIRROW.INI"}) {
    std::filesystem::rename(machine.HostPath("C:\\DISK\\" + name), machine.HostPath("C:\\MORE\\" + name));
  }
  // No directory is given for the missing files, so the run stops with part of the package
  // installed.
  desktop.sources = {std::nullopt};
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_TRUE(machine.Exists("C:\\KAVALON\\BACKUP\\PARTIAL.TXT"));

  desktop.sources = {"C:\\MORE"};
  EXPECT_EQ(RunSetup(), 0);
  ExpectInstalled();
  // The second run must add to the first one's backup, though the files installed by then are
  // already new. PARTIAL.TXT must be gone too, or the maps would differ.
  EXPECT_TRUE(FilesIn("KAVALON/BACKUP/") == OlderPackage());
}

TEST_F(BackupTest, AFileThatCannotBeSavedIsNotReplaced) {
  machine.PutText("C:\\KAVALON\\BACKUP\\TARNBY.EXE", "oldest");
  // None of these can take the backup: a drive that is not there, the install directory itself,
  // the directory that setup installs from, and a path that names a file.
  for (const char* directory : {"Q:\\NOWHERE", "C:\\KAVALON", "C:\\DISK\\", "C:\\KAVALON\\SETUP.EXE"}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(RunSetup(std::string("/BAK=") + directory), 1);
    EXPECT_THAT(desktop.boxes,
                ElementsAre(testing::_,
                            std::string("Error!: C:\\KAVALON\\TARNBY.EXE could not be saved in ") +
                                directory + ", and has not been replaced.",
                            "Error!: Fatal error during installation."));
    // A refused backup must harm no copy: the installed file, an earlier backup in the usual
    // place, and the new file on the disk, which a backup into C:\DISK would overwrite.
    EXPECT_EQ(machine.GetText("C:\\KAVALON\\TARNBY.EXE"), "TARNBY.EXE older");
    EXPECT_EQ(machine.GetText("C:\\KAVALON\\BACKUP\\TARNBY.EXE"), "oldest");
    EXPECT_EQ(machine.GetText("C:\\DISK\\TARNBY.EXE"), package["TARNBY.EXE"]);
  }
}

}  // namespace
}  // namespace kavalon::setup
