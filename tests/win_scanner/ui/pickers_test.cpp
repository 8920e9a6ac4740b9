/*
 * Works the drive and directory pickers as a user would and checks what they list, what they
 * refuse and which directory ends up being scanned. ScanDirectoryOf opens the directory picker by
 * way of the drive picker, and ExpectScanOf then proves the choice from the report of the scan
 * that follows.
 */
#include "tests/win_scanner/ui/mirrow_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Pickers : public MirrowTest {
 protected:
  void ScanDirectoryOf(const std::string& drive) {
    Command(ID_SCAN_DIRECTORY);
    user.At(DRIVE_PICKER, [drive](const Window& picker) {
      // Selects and presses Enter, where ScanDrive double-clicks, so both ways of choosing are
      // exercised.
      picker.Select(IDC_DRIVES, drive);
      picker.Press(Qt::Key_Return);
    });
  }

  void ExpectScanOf(const std::string& directory) {
    // The report is read while the scan window is still open, because AfterScan closes it after
    // this look.
    AfterScan([this, directory](const Window&) {
      EXPECT_THAT(machine.GetText("C:\\KAVALON\\MIRROW.TMP"),
                  HasSubstr("All files in " + directory + "\r\n"));
    });
  }
};

TEST_F(Pickers, ListEveryDriveButCdRoms) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB).Tool("mlabel", {"::GAMES"});
  machine.AddFolderDrive('E', "cdrom");
  // Must be listed as a network drive, while E: must be missing from the rows.
  machine.AddFolderDrive('F', "remote");
  Start();
  Command(ID_SCAN_DRIVE);
  user.At(DRIVE_PICKER, [](const Window& picker) {
    EXPECT_THAT(picker.Rows(IDC_DRIVES),
                ElementsAre(" A: [Floppy Disk] ", testing::StartsWith(" C: [Hard Disk] "),
                            " D: [Hard Disk] ( GAMES )", " F: [Network Drive] "));
    picker.Click(IDC_CANCEL);
  });
  RunAndExit();
}

TEST_F(Pickers, ADisketteThatCannotBeReadIsNotReady) {
  // As large as a 360 KB diskette, 368640 bytes, but with no file system on it.
  machine.AddImageDrive('A', Bytes(360 * 1024));
  Start();
  ScanDrive("A:");
  user.Dismiss("Drive error", "Critical error: Drive not ready");
  ScanDirectoryOf("A:");
  user.Dismiss("Drive error", "Critical error: Drive not ready");
  RunAndExit();
}

TEST_F(Pickers, WalkDownAndUpToTheDirectoryToScan) {
  for (const char* path : {"D:\\games\\Old Ones\\Chess", "D:\\Tools", "D:\\Archive"})
    machine.MakeDirectory(path);
  Start();
  ScanDirectoryOf("D:");
  user.At(DIRECTORY_PICKER, [](const Window& picker) {
    // The order ignores case; by character codes "Tools" would come before "games".
    EXPECT_THAT(picker.Rows(IDC_DIRECTORIES), ElementsAre("Archive", "games", "Tools"));
    picker.DoubleClick(IDC_DIRECTORIES, "games");
    picker.DoubleClick(IDC_DIRECTORIES, "Old Ones");
    EXPECT_EQ(picker.Text(IDC_SELECTED_PATH), "D:\\games\\Old Ones");
    EXPECT_THAT(picker.Rows(IDC_DIRECTORIES), ElementsAre("..", "Chess"));
    picker.DoubleClick(IDC_DIRECTORIES, "..");
    picker.Click(IDC_OK);
  });
  ExpectScanOf("D:\\games");

  ScanDirectoryOf("D:");
  user.At(DIRECTORY_PICKER, [this](const Window& picker) {
    // Removed after it was listed, so the double click finds nothing to enter and the path stays
    // at the root.
    std::filesystem::remove(machine.HostPath("D:\\Archive"));
    picker.DoubleClick(IDC_DIRECTORIES, "Archive");
    EXPECT_EQ(picker.Text(IDC_SELECTED_PATH), "D:\\");
    // Tools has no directories of its own, so this double click already starts the scan and no OK
    // is needed.
    picker.DoubleClick(IDC_DIRECTORIES, "Tools");
  });
  ExpectScanOf("D:\\Tools");

  ScanDirectoryOf("D:");
  user.Click(DIRECTORY_PICKER, IDC_CANCEL);
  RunAndExit();
}

TEST_F(Pickers, SayWhatTheyPutBackWhenNothingIsScannedAfterThem) {
  machine.Put("D:\\A.COM", CurableSpecimen(program));
  machine.LeaveHalfChanged("D:\\A.COM", Bytes(3, 0x90));
  const std::string line = "D:\\A.COM was put back as it was before a change that did not finish.";
  Start();
  Command(ID_SCAN_DRIVE);
  // No scan follows, so the warning about the restored file has to come up without one.
  user.Click(DRIVE_PICKER, IDC_CANCEL);
  user.Dismiss("Warning", line);
  RunAndExit();
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\Mirrow.LOG"), HasSubstr("User\t  : " + line));
  EXPECT_EQ(machine.Get("D:\\A.COM"), CurableSpecimen(program));
}

TEST_F(Pickers, ARootWithoutDirectoriesIsChosenAtOnce) {
  Start();
  ScanDirectoryOf("D:");
  ExpectScanOf("D:\\");
  RunAndExit();
}

}  // namespace
}  // namespace kavalon::mirrow
