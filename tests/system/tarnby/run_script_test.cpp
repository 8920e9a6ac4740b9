// scripts/run on a folder or an image, in a checkout whose build is already done.
#include "base/boot_record.h"

#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Lays out a small checkout in a temporary folder: the real script, a link to the finished
// package, and an infected program in a folder whose name has blanks and a comma, which must
// survive as one path. Members are initialised in declared order before the constructor's body
// runs, so each may use those above it and the body may use them all.
class RunScript : public testing::Test {
 protected:
  RunScript() {
    for (const char* folder : {"scripts", "build/machine/c/KAVALON", "old games, 1"}) {
      fs::create_directories(root / folder);
    }
    // The folder has to exist by now: a file copied to a path that is no directory takes that path
    // as its own name, and there would be no scripts/run.
    fs::copy(RUN_SCRIPT, root / "scripts");
    // /bin/true does nothing and ends with 0, so a call of scripts/build succeeds at once.
    fs::create_symlink("/bin/true", root / "scripts/build");
    fs::create_symlink(BUILD_FOLDER "/package", root / "build/package");
    WriteHostFile(game, infected);
  }

  CommandResult Run(const std::string& path) const {
    return RunCommand({.arguments = {root / "scripts/run", path},
                       .environment = {"KAVALON_MACHINE"},
                       .workingDirectory = root});
  }

  TempFolder temp;
  const fs::path root = temp.Path();
  const fs::path game = root / "old games, 1/game.com";
  const Bytes program = SampleProgram(ProgramKind::COM);
  const Bytes infected = CurableSpecimen(program);
};

TEST_F(RunScript, PrintsTheReportOfAFolderAndCuresItOnlyByTheSavedSettings) {
  const CommandResult result = Run("old games, 1");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_THAT(result.output, AllOf(HasSubstr(" D:\\GAME.COM \n   Infected by Test.Append virus."),
                                   Not(HasSubstr("Vaccinate"))));
  EXPECT_EQ(ReadHostFile(game), infected);

  // ScanWithPause = No is what lets the second run cure without asking. 0x1A is the end-of-file
  // mark of DOS text; the T after it is no hex digit, so the escape ends there.
  WriteHostFile(
      root / "build/machine/c/KAVALON/TARNBY.INI",
      AsBytes("[Vaccination]\r\nScanWithPause = No\r\n[Report]\r\nGenerateReport = No\r\n\x1AToday-1234"));
  EXPECT_THAT(Run("old games, 1").output, HasSubstr("Virus removed successfully."));
  EXPECT_EQ(ReadHostFile(game), program);
}

// The records of a change that a kill cut short outlive the scan, so that the next one puts the file back.
TEST_F(RunScript, PutsBackACureThatAKilledScanLeftHalfMade) {
  TempMachine killed;
  // The killed machine and the script's run both see this folder as drive D, so the path in the
  // records names the same file for both.
  fs::create_directory_symlink(game.parent_path(), killed.Folder() / "games");
  killed.MapDrive('D', "games");
  killed.LeaveHalfChanged("D:\\GAME.COM", Bytes(3, 0x90));
  fs::create_directories(root / "build/scans");
  fs::copy(killed.Folder() / "undo", root / "build/scans/undo");

  const CommandResult result = Run("old games, 1");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_THAT(result.output,
              HasSubstr(" D:\\GAME.COM was put back as it was before a change that did not finish. \n"));
  // Putting back restores the state before the cure, so the file is infected again, and without
  // saved settings this run leaves it so.
  EXPECT_EQ(ReadHostFile(game), infected);
}

// By their first sectors, whatever their size.
TEST_F(RunScript, ScansWhatBeginsAsADiskImage) {
  const struct {
    DiskFormat format;
    bool losesItsBootSector;
    const char* drive;
  } cases[] = {{DiskFormat::DISKETTE_1440, false, "A"},
               {DiskFormat::DISKETTE_360, true, "A"},
               {DiskFormat::HARD_DISK_10MB, false, "D"}};
  for (const auto& c : cases) {
    const TestImage image(root / "disk.img", c.format);
    image.Put("GAME.COM", infected);
    // With sector 0 zeroed, the image has to be recognised by the sectors after it.
    if (c.losesItsBootSector) PatchHostFile(image.Path(), 0, Bytes(SECTOR_SIZE));
    const CommandResult result = Run("disk.img");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_THAT(result.output, AllOf(HasSubstr(std::string("disk.img was scanned as drive ") + c.drive),
                                     HasSubstr("GAME.COM \n   Infected by Test.Append virus.")));
  }
}

TEST_F(RunScript, FailsOnWhatItCouldNotScan) {
  WriteHostFile(root / "CREF.EXE", SampleProgram(ProgramKind::EXE, 27 * SECTOR_SIZE));
  // 1440 * 1024 is 1,474,560 bytes, exactly a 1.44 MB diskette: the size alone must not make a
  // file an image.
  WriteHostFile(root / "filled.img", Bytes(1440 * 1024, 0x11));
  // Its boot sector says that its tables are too short for its clusters, and they have lost their media byte.
  const TestImage ruined(root / "ruined.img", DiskFormat::DISKETTE_1440);
  // Low byte first, so one sector per table: 512 bytes hold 341 entries of 12 bits, while the
  // diskette has over 2,000 clusters.
  PatchHostFile(ruined.Path(), parameter_block::SECTORS_PER_FAT, Bytes{1, 0});
  PatchHostFile(ruined.Path(), SECTOR_SIZE, Bytes(SECTOR_SIZE, 0x11));
  // Exit code 2 goes with a path that is refused, 1 with a scan that began and broke off. An empty
  // report matches any output, so the first four cases leave the report unchecked.
  const struct {
    const char *path, *message;
    int exitCode;
    const char* report;
  } cases[] = {{"nowhere", "there is no program, folder or disk image", 2, ""},
               {"old games, 1/game.com", "give its folder", 2, ""},
               {"CREF.EXE", "\"CREF.EXE\" is not a disk image. To scan a file, give its folder.", 2, ""},
               {"filled.img", "is not a disk image", 2, ""},
               {"ruined.img", "Unknown media type in A :", 1, "Scanning interrupted."}};
  for (const auto& c : cases) {
    const CommandResult result = Run(c.path);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.path;
    EXPECT_THAT(result.errors, HasSubstr(c.message)) << c.path;
    EXPECT_THAT(result.output, HasSubstr(c.report)) << c.path;
  }
}

}  // namespace
}  // namespace kavalon::tarnby
