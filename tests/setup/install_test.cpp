/*
 * Runs the whole of setup against a test machine and a recorded desktop, and checks the command
 * line parser and the gauge by themselves. A test first shapes the machine's drives, files and
 * memory and scripts the user's choices on the desktop, then calls RunSetup and compares its exit
 * code, the files and what the desktop recorded. The machine keeps its state between runs in one
 * test, so later runs build on earlier ones, while the boxes are those of the latest run. A user
 * who declines at the start gives 0, but an installation that is given up or incomplete gives 1.
 */
#include "setup/package/gauge.h"
#include "tests/setup/setup_fixture.h"

namespace kavalon::setup {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

using Install = SetupTest;

// /NOMEM has no effect with another switch behind it, while /DEINSTALL, /RES and /NOBAK also count
// further along the line. A directory is taken only from a switch that opens the line; it runs on
// through spaces and is turned into capitals.
TEST(CommandLine, TakesEachSwitchByItsOwnRule) {
  EXPECT_FALSE(ParseCommandLine("/nomem").memoryCheckEnabled);
  EXPECT_TRUE(ParseCommandLine("/NOMEM /ENVONLY").memoryCheckEnabled);
  EXPECT_TRUE(ParseCommandLine("x /deinstall y").deinstallMode);
  EXPECT_EQ(ParseCommandLine("/res=d:\\old files").restoreDirectory, "D:\\OLD FILES");
  for (const char* line : {"/RES", "/ENVONLY /RES=D:\\OLD"}) {
    EXPECT_TRUE(ParseCommandLine(line).restoreMode);
    EXPECT_EQ(ParseCommandLine(line).restoreDirectory, "");
  }
  EXPECT_EQ(ParseCommandLine("/bak=d:\\old").backupDirectory, "D:\\OLD");
  for (const char* line : {"", "/BAK", "/NOMEM /BAK=D:\\OLD", "/RES"}) {
    EXPECT_TRUE(ParseCommandLine(line).backupEnabled);
    EXPECT_EQ(ParseCommandLine(line).backupDirectory, "") << line;
  }
  EXPECT_FALSE(ParseCommandLine("/ENVONLY /nobak").backupEnabled);
}

TEST_F(Install, CopiesThePackageToTheChosenFixedDriveAndMakesItsGroup) {
  machine.AddFolderDrive('A');
  machine.AddFolderDrive('D');
  machine.AddFolderDrive('E', "remote");
  machine.PutText("D:\\TARNBY.IMP", "stale");
  // Setup must delete this stale file in spite of its attributes, but leave the one of the same
  // name on C:, which is not the chosen drive.
  machine.TheDos().SetAttributes("D:\\TARNBY.IMP", ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
  machine.PutText("C:\\TARNBY.IMP", "of another drive");
  desktop.drive = 3;

  EXPECT_EQ(RunSetup(), 0);
  ExpectInstalled("D:\\KAVALON\\");
  for (const std::string& name : NAMES) {
    const fs::perms permissions = fs::status(machine.HostPath("D:\\KAVALON\\" + name)).permissions();
    // On the host, only programs and drivers are to be executable.
    EXPECT_EQ((permissions & fs::perms::owner_exec) != fs::perms::none,
              name.ends_with(".EXE") || name.ends_with(".VxD"));
  }
  EXPECT_FALSE(machine.Exists("D:\\TARNBY.IMP"));
  EXPECT_TRUE(machine.Exists("C:\\TARNBY.IMP"));
  // Only C: and D: are offered, as 2 and 3: neither the diskette drive A: nor the remote E: will
  // do.
  EXPECT_THAT(desktop.offeredDrives, ElementsAre(2, 3));
  EXPECT_EQ(desktop.gaugeFiles, NAMES);
  EXPECT_EQ(desktop.gaugePercent, 100);
  EXPECT_THAT(desktop.commands,
              ElementsAre("[CreateGroup(Kavalon )][ShowGroup(Kavalon , 1)]",
                          "[AddItem(D:\\KAVALON\\MIRROW.EXE,Kavalon for Windows'95)]",
                          "[AddItem(D:\\KAVALON\\TARNBY.EXE,Kavalon for DOS)]",
                          "[AddItem(D:\\KAVALON\\SETUP.EXE /DEINSTALL,DeInstall Kavalon)]"));
  EXPECT_THAT(desktop.started, ElementsAre("D:\\KAVALON\\MIRROW.EXE /BEGINDIR=C:\\"));
}

TEST_F(Install, DoesNothingWhenTheUserDeclines) {
  const Files before = FilesOnC();
  // The first run ends with no drive chosen, the second with a drive but a refusal. The single box
  // shows that the first refusal ends the run.
  desktop.drive.reset();
  EXPECT_EQ(RunSetup(), 0);
  desktop.drive = DRIVE_C;
  desktop.answer = [](std::string_view) { return false; };
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_EQ(desktop.boxes.size(), 1);
  EXPECT_TRUE(FilesOnC() == before);
}

TEST_F(Install, LeavesItsOwnFilesAloneWhenRunFromTheInstallDirectory) {
  // The source and the target are one directory spelled in different case, and setup must see that
  // they are the same.
  PutPackage("C:\\kavalon\\", "");
  machine.SetProgram("C:\\KAVALON\\SETUP.EXE");
  FaultyDos dos(machine.TheDos(NameStyle::LONG));
  // Writes fail from the first one on, so a run that copied a file onto itself could not end with
  // 0.
  dos.write.FailFrom(1);
  desktop.answer = [](std::string_view text) { return text.starts_with(" Install"); };
  EXPECT_EQ(RunSetup(dos, ""), 0);
  ExpectInstalled();
  EXPECT_EQ(desktop.gaugePercent, 100);
}

TEST_F(Install, NeedsAFixedDriveASizeRoomAndABuffer) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  const int64_t room = machine.TheDos().FreeBytes(3).value();
  desktop.drive = 3;
  packageSize = 0;
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(desktop.boxes.back(), "Error!: Package not patched with version information.");
  // The largest 32-bit size, 4294967295, is 4194303 whole KB, and one more is reported. Rounding
  // up in 32 bits before dividing would overflow.
  packageSize = UINT32_MAX;
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(desktop.boxes.back(), "Error!: You need to have at least 4194304KB of diskspace \n Only " +
                                      std::to_string(room / 1024 + 1) + "KB is available");
  // A package exactly as large as the free space is accepted, so what stops the next run is
  // memory: 1999 is too little for the buffer and 2000 is enough, even with /NOMEM.
  packageSize = room;
  machine.TheMachine().TheResidents().freeFarMemory = 1999;
  EXPECT_EQ(RunSetup("/NOMEM"), 1);
  EXPECT_EQ(desktop.boxes.back(), "Error!: Fatal error during installation.");
  machine.TheMachine().TheResidents().freeFarMemory = 2000;
  EXPECT_EQ(RunSetup("/NOMEM"), 0);
  ExpectInstalled("D:\\KAVALON\\");
  EXPECT_EQ(image.Faults(), "");

  // With both drives remote, no fixed drive is left to offer.
  for (const char letter : {'C', 'D'}) machine.AddFolderDrive(letter, "remote");
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(desktop.boxes.back(), "Error!: You need hard disk to install");
}

TEST_F(Install, AsksOnceForTheSecondDiskAndLetsTheUserGiveUp) {
  const fs::path diskette = machine.AddFolderDrive('A');
  PutPackage("A:\\ONE\\", "");
  for (const char* name : {"MIRROW.EXE", "MIRROW.HLP"}) fs::remove(diskette / "ONE" / name);
  machine.SetProgram("A:\\ONE\\SETUP.EXE");
  // Refuses the disk but agrees to everything else, including the question whether to abort.
  desktop.answer = [](std::string_view text) { return !text.starts_with("Please insert"); };
  EXPECT_EQ(RunSetup(), 1);
  const std::string question =
      "Insert Disk: Please insert Kavalon Disk #2 in drive A:\nand click OK when ready.";
  EXPECT_THAT(desktop.boxes, ElementsAre(testing::_, question, "Confirmation: Are you sure to abort install?",
                                         "Installation Aborted: Installation aborted"));
  EXPECT_TRUE(machine.Exists("C:\\KAVALON\\KAVALON.CTL")) << "all of the first disk comes first";

  // Plays the user who changes disks while the question is open: the first disk's files go, and
  // the second's appear in the root of A:, not in ONE. Both files were missing, yet the question
  // may come only once.
  desktop.answer = [&](std::string_view text) {
    if (!text.starts_with("Please insert")) return true;
    fs::remove_all(diskette / "ONE");
    for (const std::string name : {"MIRROW.EXE", "MIRROW.HLP"}) machine.PutText("A:\\" + name, package[name]);
    return true;
  };
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_THAT(desktop.boxes, Contains(question).Times(1));
  ExpectInstalled();
}

TEST_F(Install, AsksForADirectoryUntilOneHasTheMissingFile) {
  machine.PutText("C:\\BITS\\TARNBY.HLP", package["TARNBY.HLP"]);
  fs::remove(machine.HostPath("C:\\DISK\\TARNBY.HLP"));
  // Each entry answers one request in turn. The empty optional is a cancel, which goes on to the
  // next request because the answer below refuses to abort. Only the last directory has the file,
  // and the list must be used up.
  desktop.sources = {"", "Q:\\NOWHERE", std::nullopt, "bits\\..\\none", "c:\\bits"};
  desktop.answer = [](std::string_view text) { return !text.starts_with("Are you sure"); };
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_THAT(desktop.sources, IsEmpty());
  ExpectInstalled();
}

TEST_F(Install, SaysWhatFailedInPlaceOfSuccess) {
  machine.PutText("C:\\WINDOWS\\SYSTEM.INI", "[boot]\r\n");
  // Refuses only the item for TARNBY.EXE. All four commands must still be sent, and the closing
  // box must name both this failure and the driver's.
  desktop.refusedCommand = "TARNBY";
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(desktop.commands.size(), 4);
  EXPECT_THAT(desktop.boxes, Contains("Installation Status: Ostrel.VxD is not added in SYSTEM.INI"));
  EXPECT_THAT(desktop.boxes, Not(Contains(HasSubstr("success"))));
  EXPECT_EQ(desktop.boxes.back(),
            "Error!: Installation is not complete.\n\nThe device driver could not be added to SYSTEM.INI.\n"
            "Program Manager could not add \"Kavalon for DOS\".");
  EXPECT_EQ(machine.GetText("C:\\WINDOWS\\SYSTEM.INI"), "[boot]\r\n");
  EXPECT_EQ(machine.GetText("C:\\WINDOWS\\SYSTEM.NEW"), "[boot]\r\n");
}

TEST_F(Install, LeavesTheDosDatabaseToAScanThatUsesItAndSaysSo) {
  machine.AddFolderDrive('D');
  machine.PutText("D:\\TARNBY.ORT", "in use");
  // The claim lasts until the test ends, so the file is in use for the whole run.
  const Claim scan = machine.TheDos().HoldFile("D:\\TARNBY.ORT");
  desktop.drive = 3;
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(machine.GetText("D:\\TARNBY.ORT"), "in use");
  EXPECT_THAT(desktop.boxes.back(), HasSubstr("D:\\TARNBY.ORT could not be deleted."));
}

TEST_F(Install, EndsByItselfWithoutProgramManager) {
  desktop.hasProgramManager = desktop.canStartPrograms = false;
  // The run ends with 1 because the scan cannot be started, although the files were installed.
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_THAT(desktop.boxes, ElementsAre(testing::_, StartsWith("Attention!"),
                                         "Information: Installation completed successfully.",
                                         "Select: Scan your hard disk now ?",
                                         "Error: C:\\KAVALON\\MIRROW.EXE\nCould not execute MIRROW.EXE."));
  EXPECT_EQ(RunSetup("/ENVONLY"), 0);
  EXPECT_THAT(desktop.boxes, ElementsAre(testing::_, StartsWith("Attention!")));
  EXPECT_EQ(RunSetup("/DEINSTALL"), 0);
  EXPECT_EQ(desktop.boxes.size(), 1);
  EXPECT_THAT(desktop.commands, IsEmpty());
}

TEST(GaugeTest, ChangesTheTextOnceAtEachThresholdAndDoesNotOverflow) {
  RecordedDesktop desktop;
  Gauge gauge(desktop, 1639484);
  // One percent of the total is 16394.84 and 71 percent is 1164033.64, so the first four values
  // lie just below and just above these. The last one is beyond the total, and the gauge must stay
  // at its 50 blocks.
  for (const int bytes : {16394, 16395, 1164033, 1164034, 1639484, 2000000}) gauge.UpdateGauge(bytes);
  EXPECT_THAT(desktop.screens, ElementsAre(StartsWith("0 Kavalon is"), StartsWith("70 To fully")));
  EXPECT_EQ(desktop.gaugeBlocks, 50);

  // Multiplied by 100 these bytes do not fit in 32 bits. Three quarters of 50 blocks is 37.5,
  // which is cut to 37.
  Gauge(desktop, 4000000000).UpdateGauge(3000000000);
  EXPECT_EQ(desktop.gaugePercent, 75);
  EXPECT_EQ(desktop.gaugeBlocks, 37);
}

}  // namespace
}  // namespace kavalon::setup
