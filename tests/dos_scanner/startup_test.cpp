/*
 * Covers what the program does around a scan: it reads its arguments, checks memory and its data
 * file, looks for memory viruses and for files left half changed, and quiets the resident
 * programs. The tests set up that state on the simulated machine, then run the program and look at
 * its output, report and exit code. Several end the program early and check that nothing was
 * scanned or left altered. Where the program opens its menus, the key x leaves them.
 */
#include "monitor/protocol.h"
#include "platform/dos/files.h"
#include "platform/vmm/device_server.h"
#include "tests/support/tarnby/tarnby_test.h"
#include "tools/specimens/memory_specimens.h"

namespace kavalon::tarnby {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using StartUp = TarnbyTest;

TEST_F(StartUp, UnusableArgumentsShowTheUsage) {
  // A known switch with a letter too many is refused, as is a path of 80 characters or one on a
  // drive that is not there. "Invalid path." is said only for paths.
  const std::pair<std::string, bool> cases[] = {
      {"/?", false}, {"/NOMEMX", false}, {"Q:\\", true}, {"D:\\" + std::string(77, 'A'), true}};
  for (const auto& [argument, isPath] : cases) {
    EXPECT_EQ(Run({"D:", argument}), 0);
    EXPECT_THAT(lastConsole->output, HasSubstr("Syntax :-"));
    EXPECT_EQ(CountOf(lastConsole->output, "Invalid path."), isPath ? 1 : 0) << argument;
  }
  // The valid D: before the bad argument must not be scanned either, so no report comes into
  // being.
  EXPECT_FALSE(machine.Exists(REPORT));
}

TEST_F(StartUp, InitDeletesTheDatabaseOfThatDriveAlone) {
  for (const char* path : {"C:\\TARNBY.IMP", "D:\\TARNBY.IMP", "D:\\TARNBY.ORT"}) machine.PutText(path, "x");
  User().Type("x");
  // Small letters work as well, and naming a drive that does not exist does not keep the files on
  // D: from being deleted.
  Run({"/init=q:", "/INIT=D:"});
  EXPECT_TRUE(machine.Exists("C:\\TARNBY.IMP"));
  EXPECT_FALSE(machine.Exists("D:\\TARNBY.IMP") || machine.Exists("D:\\TARNBY.ORT"));
  EXPECT_EQ(WorkingDirectory(machine.TheDos()), "C:\\");

  // Nor one that another Tarnby is using.
  machine.PutText("D:\\TARNBY.ORT", "x");
  // The claim lasts as long as this variable, so it must be a named one that is still alive during
  // Run.
  const Claim other = machine.TheDos().HoldFile("D:\\TARNBY.ORT");
  User().Type("x");
  Run({"/INIT=D:"});
  EXPECT_TRUE(machine.Exists("D:\\TARNBY.ORT"));
}

TEST_F(StartUp, EndsEarlyOnEscShortMemoryOrADamagedDataFile) {
  // The key is already waiting when the program starts, before any question could ask for it.
  User().TypeAhead("<Esc>");
  EXPECT_EQ(Run({"D:"}), 1);

  // The limit is 51200: one less ends the program, and exactly that much, set below, lets it go on
  // to the check of its data file.
  machine.TheMachine().TheResidents().freeFarMemory = 51199;
  EXPECT_EQ(Run({"D:"}), 1);
  EXPECT_EQ(lastConsole->output, "\nInsufficient memory.\n");

  machine.TheMachine().TheResidents().freeFarMemory = 51200;
  PatchHostFile(machine.HostPath("C:\\KAVALON\\KAVALON.CTL"), 900, AsBytes("damage"));
  // A scan that was to run without the menus has not run, and whoever started it must learn that.
  const std::pair<std::vector<std::string>, int> cases[] = {{{"D:"}, 1}, {{"/AUTO"}, 1}, {{}, 0}};
  // With no arguments the same failure gives 0, since then no scan had been asked for.
  for (const auto& [arguments, exitCode] : cases) {
    User().Expect("Integrity checking failure, Cannot continue!").Type("<Enter>");
    EXPECT_EQ(Run(arguments), exitCode) << testing::PrintToString(arguments);
  }
  EXPECT_FALSE(machine.Exists(REPORT));
}

TEST_F(StartUp, APackageThatIsNotInstalledKeepsToItsOwnDirectory) {
  // The package moves as a whole to another drive, so help, settings and report can only be found
  // beside the program itself.
  std::filesystem::rename(machine.HostPath("C:\\KAVALON"), machine.HostPath("D:\\TOOLS"));
  machine.SetProgram("D:\\TOOLS\\TARNBY.EXE");
  machine.PutText("D:\\TOOLS\\TARNBY.INI", "[Report]\nReportFileName=MINE.TXT\n");
  // This run writes the report that the menu shows next, so it must come first.
  Run({"C:"});
  User().Type("<Left>i").Expect("First steps").Type("<Esc><Left>f").Expect("D:\\TOOLS\\MINE.TXT");
  User().Expect("Self scanning").Type("<Esc><Esc>");
  Run();
}

TEST_F(StartUp, AMemoryVirusIsReportedUnderOneTitleWithTheScanThatFollows) {
  machine.SetMemory(InfectedMemoryDump());
  machine.PutText(INI, "[Report]\nMaintainHistory = No\n");
  // The same memory would show a virus, but /NOMEM switches this test off, and the report does not
  // mention memory.
  Run({"D:", "/NOMEM"});
  EXPECT_THAT(Report(), Not(HasSubstr("Memory")));

  // The check runs while the message is still open, so the finding must be in the report before
  // the user answers it.
  User().Expect("Test.Resident virus found in Memory.").Then([&] {
    EXPECT_THAT(Report(), HasSubstr("Memory"));
  });
  User().Type("<Enter>");
  Run({"D:"});
  EXPECT_THAT(Report(), AllOf(HasSubstr("Test.Resident virus found in Memory. - Deactivated."),
                              HasSubstr("Scanning completed.")));
  // Without history a scan starts a new report. It must not do so here, or the memory finding from
  // the same run would be lost.
  EXPECT_EQ(CountOf(Report(), "Report for the scan done on"), 1);
}

TEST_F(StartUp, TheBuiltInMemoryTestReachesTheReportToo) {
  const Bytes mark = {0xFA, 0x2E, 0x8C, 0x16, 0xD5, 0x12, 0x2E, 0x89, 0x26,
                      0xD7, 0x12, 0x0E, 0x17, 0xBC, 0xD9, 0x13, 0xFB};
  // The bytes must lie at this very address, as a pattern at a fixed place is what the test looks
  // for. It runs even with /NOMEM.
  machine.TheMachine().Memory().At({0xA000, 0x573}, mark.size()).Put(0, mark);
  User().Expect("Natas.4744 virus found in Memory.").Type("<Enter>x");
  Run({"/NOMEM"});
  EXPECT_THAT(Report(), HasSubstr("Natas.4744 virus found in Memory. - Deactivated."));
}

// Files that a killed program left half cured are named, at start-up and in a scan, and then scanned.
TEST_F(StartUp, AFileLeftHalfChangedIsPutBackAndNamed) {
  machine.Put("C:\\GAME.COM", program);
  machine.Put("D:\\A.COM", infected);
  // The damage comes after the contents, so the record tells of the file as it was: clean on C:,
  // still infected on D:.
  machine.LeaveHalfChanged("C:\\GAME.COM", Bytes(3, 0x90));
  machine.LeaveHalfChanged("D:\\A.COM", Bytes(3, 0x90));
  machine.PutText(INI, NO_PROMPTS);
  // Only the file on C: is announced at start-up, though D: alone is to be scanned. The one on D:
  // is put back during the scan, then found infected and cured, so both end as program.
  User().Expect("was put back as it was before a change that did not finish.").Type("<Enter>");
  Run({"D:"});
  EXPECT_EQ(machine.Get("C:\\GAME.COM"), program);
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
  const std::string report = Report();
  EXPECT_THAT(report,
              HasSubstr(" C:\\GAME.COM was put back as it was before a change that did not finish. \r\n"));
  EXPECT_THAT(report,
              HasSubstr(" Results of scanning :- \r\n"
                        " D:\\A.COM was put back as it was before a change that did not finish. \r\n"));
  EXPECT_THAT(report, HasSubstr(" D:\\A.COM \r\n   Infected by Test.Append virus. \r\n"));
  EXPECT_EQ(CountOf(report, "Report for the scan done on"), 1);
}

// A file that the user deleted and copied back as it was after the kill is another file, which its record
// is not put back over: it is left as it is, and named so, at start-up and in a scan.
TEST_F(StartUp, AFileReplacedSinceAKillIsLeftAsItIsAndNamed) {
  machine.Put("C:\\GAME.COM", program);
  machine.Put("D:\\A.COM", infected);
  for (const char* path : {"C:\\GAME.COM", "D:\\A.COM"}) {
    // The copy has the same bytes but is a new file to the host, so equal contents are not enough
    // to match it to its record.
    machine.LeaveHalfChanged(path, Bytes(3, 0x90));
    ReplaceByCopy(machine.HostPath(path));
  }
  // This is read after the damage, so the comparison below shows that the damaged bytes stayed as
  // they were.
  const Bytes asLeft = ReadHostFile(machine.HostPath("C:\\GAME.COM"));
  machine.PutText(INI, NO_PROMPTS);
  User()
      .Expect("C:\\GAME.COM")
      .Expect("was changed since a change to it that did not finish, and is left as it is.")
      .Type("<Enter>");
  Run({"D:"});
  EXPECT_EQ(machine.Get("C:\\GAME.COM"), asLeft);
  const std::string report = Report();
  EXPECT_THAT(report,
              HasSubstr(" C:\\GAME.COM was changed since a change to it that did not finish, and is left "
                        "as it is. \r\n"));
  EXPECT_THAT(report,
              HasSubstr(" Results of scanning :- \r\n D:\\A.COM was changed since a change to it that did "
                        "not finish, and is left as it is. \r\n"));
}

// On a drive that may not be written, such as a write-protected copy, the file is named as it is.
TEST_F(StartUp, AFileLeftHalfChangedOnADriveThatMayNotBeWrittenIsNamed) {
  machine.Put("D:\\A.COM", infected);
  machine.LeaveHalfChanged("D:\\A.COM", Bytes(3, 0x90));
  // The drive becomes read-only after the file was damaged, so the scanner finds the record but
  // cannot act on it.
  machine.MapDrive('D', machine.HostPath("D:\\"), "readonly");
  machine.PutText(INI, NO_PROMPTS);
  Run({"D:"});
  EXPECT_THAT(
      Report(),
      HasSubstr(" D:\\A.COM could not be put back as it was before a change that did not finish. \r\n"));
}

TEST_F(StartUp, TheScheduledScanRunsOnceOnEachDueDayAndKeepsAllItsFindings) {
  machine.SetMemory(InfectedMemoryDump());
  machine.PutText(INI,
                  std::string(NO_PROMPTS) +
                      "NormalScanType=Modified\n[Report]\nMaintainHistory=No\n[ScheduleScanMode]\n"
                      "ScanPath=D:\\ONE\nScanPath=D:\\TWO\nScheduleScanType=All\nScanInterval=7\nScanDay=" +
                      std::to_string(DateToDayNumber({1997, 1, 1})) + '\n');
  // The length of the settings before the first run tells what the program appends to them later.
  const size_t length = machine.Get(INI).size();
  const auto scansOn = [&](int day) {
    clock.Set({{1997, 1, day}, {9, 0, 0}});
    // An earlier run may have cured the files, so they are infected anew. The result looks at the
    // second path only, which is reached after the first is done.
    for (const char* path : {"D:\\ONE\\A.COM", "D:\\TWO\\B.COM"}) machine.Put(path, infected);
    Run({"/auto"});
    return machine.Get("D:\\TWO\\B.COM") == program;
  };
  // Counted from January 1st at every 7 days, the 8th and the 15th are due and the 9th is not. A
  // second run on the 8th does nothing, as that day's scan is already noted.
  EXPECT_TRUE(scansOn(8));
  EXPECT_THAT(Report(), AllOf(HasSubstr("found in Memory"), HasSubstr("Scanning type : Scheduled"),
                              HasSubstr("Scanning mode : Enhanced"), HasSubstr("A.COM"), HasSubstr("B.COM")));
  // Both paths stand under one heading with statistics of their own. The second scan and the
  // memory finding must not start a new report, although no history is kept.
  EXPECT_EQ(CountOf(Report(), "Scanning type"), 1);
  EXPECT_EQ(CountOf(Report(), "Scanning statistics"), 2);

  EXPECT_FALSE(scansOn(8));
  EXPECT_FALSE(scansOn(9));
  EXPECT_TRUE(scansOn(15));
  // The note of the last scan follows a Ctrl-Z, the DOS end of text, so the settings before it
  // stay as written. CD 07 is 1997 with the low byte first, then come day 15 and month 1.
  EXPECT_EQ(machine.GetText(INI).substr(length), "\x1AToday-\xCD\x07\x0F\x01");
}

class ResidentPrograms : public TarnbyTest {
 protected:
  static constexpr FarPointer GUARD = {0x3000, 0};
  static constexpr FarPointer MONITOR = {0x4000, 0x100};

  // The guard's three state bytes, then the monitor's three suspend bytes.
  Bytes States() {
    Bytes states = memory.At(GUARD + 0x40, 3).ToBytes();
    Append(states, memory.At(MONITOR + 0x30, 3));
    return states;
  }

  // The base class, and with it the machine, is built before this member, so it can be set here.
  const RealMemory memory = machine.TheMachine().Memory();
};

TEST_F(ResidentPrograms, RestWhileTheScannerRunsAndAreLeftAsTheyWere) {
  machine.TheMachine().TheResidents() = {.guardImage = GUARD, .dosMonitorControlBlock = MONITOR};
  // The guard's image holds at 0x2030 the offset of its state bytes, 0x40, the same place that
  // States reads.
  memory.PokeRealWord(GUARD + 0x2030, 0x40);
  // One byte differs from the others, so the program must turn each one round and back. Setting
  // all to 1 and later to 0 would not restore 0, 1, 0.
  memory.PokeRealByte(GUARD + 0x41, 1);
  const Bytes before = States();
  User().Then([&] { EXPECT_THAT(States(), ElementsAre(1, 0, 1, 1, 1, 1)); }).Type("x");
  Run();
  EXPECT_EQ(States(), before);

  // These ends come before start-up has touched either.
  memory.PokeRealByte(MONITOR + 0x30, 1);
  User().Expect("First steps").Type("<Esc>");
  Run({"/VIEWHELP"});
  // An interval of 0 is never due, so /AUTO ends before the guard or the monitor is touched.
  machine.PutText(INI, "[ScheduleScanMode]\nScanInterval=0\n");
  Run({"/AUTO"});
  EXPECT_THAT(States(), ElementsAre(0, 1, 0, 1, 0, 0));
}

TEST_F(ResidentPrograms, AGuardOfTheRequestFormIsFlippedBackAfterALateFailure) {
  Residents& residents = machine.TheMachine().TheResidents();
  std::vector<int> requests;
  // The first request takes the memory away, so the check at the start has already passed and a
  // later allocation fails. The guard is flipped by then.
  residents.guardRequest = [&](int interrupt) {
    requests.push_back(interrupt);
    residents.freeFarMemory = 4000;
  };
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(lastConsole->output, HasSubstr("Unable to allocate buffer for Checksum Stack."));
  // Each request flips the guard for one interrupt. The same pair must therefore come twice, or
  // the guard would stay off after the program has gone.
  EXPECT_THAT(requests, ElementsAre(0x13, 0x21, 0x13, 0x21));
}

class UnderWindows : public TarnbyTest, public DeviceHandler {
 protected:
  DeviceReply MonitorIoControl(DeviceCaller, uint32_t, ByteView, uint32_t) override { return {}; }
  void MonitorApiEntry(DeviceCaller, ClientRegisters& registers) override {
    // Any other request counts as the end of the rest.
    suspended = registers.bx == MONITOR_API_SUSPEND;
  }
  void CallerGone(DeviceCaller) override {}

  // The flag is atomic because the device may be served on another thread than the one that runs
  // the test.
  std::atomic<bool> suspended = false;
};

TEST_F(UnderWindows, TheUserIsWarnedAndTheMonitorRestsOnlyDuringAScan) {
  std::string error;
  // The fixture itself answers the device's calls. The server must stay alive until Run is over,
  // or the program would find no monitor.
  const auto device = DeviceServer::Start(machine.Folder(), MONITOR_DEVICE_ID, *this, error);
  ASSERT_TRUE(device) << error;
  machine.Put("D:\\A.COM", infected);
  User().Expect("run MIRROW.EXE under Windows").Type("<Enter>");
  User().Type("dd<Enter>").Expect("Vaccinate").Then([&] { EXPECT_TRUE(suspended); });
  // Back in the menus the monitor works again, though the program is still running.
  User().Type("<Enter><Esc>").Then([&] { EXPECT_FALSE(suspended); }).Type("x");
  Run();

  windows95Edition = false;
  User().Expect("run PELLOW.EXE under Windows").ClickOn("No");
  Run();
}

}  // namespace
}  // namespace kavalon::tarnby
