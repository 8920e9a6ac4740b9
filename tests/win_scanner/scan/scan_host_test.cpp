/*
 * Follows infected files to the end of their scan, where they are cured, declined, put back,
 * renamed, deleted or left with an error, and checks that row, counts, report and the bytes on the
 * drive agree. Most tests use the fixture's Scan, with answer making the user's choice and
 * beforeFile arming faults once the scan has reached a file. ScanWithNamedRoutine calls ScanHost
 * directly instead, for one file and with a cure table of its own. The tests that fail one call
 * after another hold a claim of success against the file that is really there.
 */
#include "win_scanner/scan/scan_host.h"

#include "base/format.h"
#include "engine/cures/named_cure.h"
#include "engine/profiles.h"
#include "tests/support/engine/named_specimens.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/failing_removals.h"
#include "tests/support/machine/host_faults.h"
#include "tests/win_scanner/scan/scan_fixture.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::mirrow {
namespace {

using Alerts = std::vector<std::pair<ScanMessage, int>>;

constexpr std::string_view MARKER = "named";
// As many cures that come back as make a file a dropper.
constexpr int DROPPER_REPEATS = 50;

// Takes one marker off per call, so a file that ends in two needs two passes. The fives are the
// length of MARKER and have to change with it.
NamedCureResult CutOffMarker(NamedCure& cure) {
  if (!cure.Confirm(AsBytes(MARKER), cure.BytesAt<5>(cure.End() - 5))) return NAMED_CURE_NOT_THIS;
  cure.TruncateFileBy(5);
  return NAMED_CURE_CURED;
}

class FileScan : public ScanFixture {
 protected:
  // With one named routine, whose virus is a marker at the file's end.
  ScanVerdict ScanWithNamedRoutine(Bytes contents, int markers) {
    for (int i = 0; i < markers; ++i) Append(contents, AsBytes(MARKER));
    Dos& theDos = machine.TheDos(NameStyle::LONG);
    machine.Put("D:\\A.COM", contents);
    // A cure has to write to a read-only file, and both attributes must be there again afterwards,
    // whether the file was cured or put back.
    theDos.SetAttributes("D:\\A.COM", ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
    DosFileOperations files(theDos);
    MachineMemoryOperations memory(machine.TheMachine());
    VirusData data(WINDOWS_SCANNER_PROFILE, files, memory, paths.Program());
    EXPECT_EQ(data.LoadVirusData(), std::nullopt);
    ReportWriter report(theDos, machine.TheMachine().TheClock(), paths, settings);
    const NamedCureEntry table[] = {{"Marker", CutOffMarker}};
    // No Scanner is involved, so nothing counts the file in run.totalFiles and the callers expect
    // 0 as the first count.
    const ScanVerdict verdict = ScanHost({theDos, settings, report, run, *this}, files, memory, data, table)
                                    .ScanFoundFile("D:\\A.COM");
    EXPECT_EQ(theDos.Status("D:\\A.COM")->attributes, ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN);
    return verdict;
  }
};

TEST_F(FileScan, CuresAsTheSettingsAndTheUserSay) {
  // An alert comes only with pause, and its number is 1 if the file can be vaccinated under the
  // settings and 0 if vaccinate is off.
  const struct {
    bool vaccinate, pause, ignores;
    Alerts alerts;
    std::string action;
  } cases[] = {
      {true, false, false, {}, "File is cleaned"},
      {true, true, false, {{WM_SCAN_VIRUS_ALERT, 1}}, "File is cleaned"},
      {true, true, true, {{WM_SCAN_VIRUS_ALERT, 1}}, "Not Vaccinated - User Aborted."},
      {false, true, false, {{WM_SCAN_VIRUS_ALERT, 0}}, "Not Vaccinated - Vaccinate Option is Disabled"},
      {false, false, false, {}, "Not Vaccinated - Vaccinate Option Disabled."}};
  machine.AddFolderDrive('D', "remote");
  for (const auto& one : cases) {
    SCOPED_TRACE(one.action);
    machine.Put("D:\\A.COM", CurableSpecimen(program));
    settings.vaccinate = one.vaccinate;
    settings.scanWithPause = one.pause;
    // If nothing is set, alertAnswer stays as Scan reset it, and the second case shows that this
    // cures.
    answer = [&] {
      if (one.ignores) run.alertAnswer = AlertAnswer::IGNORE;
    };
    Scan();
    const bool cured = one.action == "File is cleaned";
    EXPECT_EQ(alerts, one.alerts);
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|" + one.action));
    EXPECT_THAT(Counts(), ElementsAre(1, 1, cured, 0, 0));
    EXPECT_EQ(machine.Get("D:\\A.COM"), cured ? program : CurableSpecimen(program));
  }
}

TEST_F(FileScan, AFileCountsOnceAndAsCleanedOnlyWhenItEndsClean) {
  machine.Put("D:\\A.COM", CurableSpecimen(CurableSpecimen(program)));
  // The outer virus can be cured and the inner one cannot, so the file ends infected: its row
  // names the virus that stays, and it is not counted as cleaned.
  machine.Put("D:\\B.COM", CurableSpecimen(IncurableSpecimen(program)));
  machine.Put("D:\\C.COM", CurableSpecimen(program));
  beforeFile = [&](const std::string& path) {
    if (path == "D:\\C.COM") dos->cut.FailAt(1);
  };
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|File is cleaned",
                                "D:\\B.COM|Test.NoVaccine|Vaccine not available for this virus",
                                "D:\\C.COM|Test.Append|Vaccination Error"));
  // A.COM has two cures but adds one to infected and one to cleaned; B.COM and C.COM add to
  // infected alone.
  EXPECT_THAT(Counts(), ElementsAre(3, 3, 1, 0, 0));
  EXPECT_THAT(LastReport(), HasSubstr("Vaccination error.\r\n\t    Unable to write to the file."));
  // Each cure of A.COM, told once the passes' change has held, follows its own finding.
  const std::string cured =
      "File\t  : D:\\A.COM\r\nVirus\t  : Test.Append\r\nStatus\t  : Infection\r\nResult\t  : "
      "File is cleaned\r\n";
  const size_t first = LastReport().find(cured);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(LastReport().find(cured, first + 1), std::string::npos);
}

// The second finding's record waits in the report behind the first cure, and still gives its own time.
TEST_F(FileScan, ARecordHeldBackBehindACureGivesTheTimeOfItsFinding) {
  machine.Put("D:\\A.COM", CurableSpecimen(CurableSpecimen(program)));
  settings.scanWithPause = true;
  int asked = 0;
  // The clock moves on at the second alert, after the second finding has been made at 04:05:06 but
  // before its record can be written.
  answer = [&] {
    if (++asked == 2) machine.UseFakeClock().Set({{1997, 3, 10}, {4, 7, 0}});
  };
  Scan();
  EXPECT_EQ(asked, 2);
  EXPECT_THAT(LastReport(), HasSubstr("Time\t  : 04:05:06 \r\nFile\t  : D:\\A.COM"));
  // The pattern runs on into the File line because other lines, such as the one that ends the
  // scan, may rightly show the later time.
  EXPECT_THAT(LastReport(), Not(HasSubstr("Time\t  : 04:07:00 \r\nFile")));
}

// A cure whose undo record can be neither emptied nor taken away is put back, and the report never calls the
// file cleaned.
TEST_F(FileScan, ACureThatDoesNotHoldIsNeverReportedCleaned) {
  // Each call in turn fails, until it is the emptying of the record at the cure's end, whose removal is
  // tried.
  bool isFailedAtTheEnd = false;
  // Each round fails the nth host call counted from the moment the scan reaches the file. The loop
  // ends with the first round in which a removal is attempted.
  for (int n = 1; !isFailedAtTheEnd; ++n) {
    for (const char* name : {"D:\\MIRROW.IMP", "D:\\MIRROW.ORT", "D:\\MIRROW.ANT"})
      std::filesystem::remove(machine.HostPath(name));
    machine.Put("D:\\A.COM", CurableSpecimen(program));
    std::optional<FailingRemovals> failing;
    std::optional<ArmedHostFaults> faults;
    beforeFile = [&](const std::string&) {
      failing.emplace(EIO);
      faults.emplace(HostFault::FAIL, n);
    };
    Scan();
    // If no call were struck, no later round would be either and the loop would not end, so the
    // test stops here.
    ASSERT_TRUE(faults->HasStruck());
    isFailedAtTheEnd = failing->Calls() > 0;
  }
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|Vaccination Error"));
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 0, 0, 0));
  EXPECT_THAT(LastReport(), Not(HasSubstr("File is cleaned")));
  EXPECT_THAT(LastReport(), HasSubstr("Vaccination error.\r\n\t    Unable to write to the file."));
  // The faults went with the loop's last round, so the restart runs without them and the file must
  // be whole after it.
  machine.Restart();
  EXPECT_EQ(machine.Get("D:\\A.COM"), CurableSpecimen(program));
}

// Nor a dropper renamed that is not.
TEST_F(FileScan, NoFailureLeavesTheRowCallingADropperRenamedThatIsNot) {
  // Each round returns whether its nth call was reached at all, which tells when there are no more
  // calls to fail.
  ForEachNthFailure([&](int n) {
    for (const char* name : {"D:\\MIRROW.IMP", "D:\\MIRROW.ORT", "D:\\MIRROW.ANT", "D:\\A.VOM"})
      std::filesystem::remove(machine.HostPath(name));
    machine.Put("D:\\A.COM", AntiVirusTestFile());
    std::optional<FailingRemovals> failing;
    std::optional<ArmedHostFaults> faults;
    beforeFile = [&](const std::string&) {
      failing.emplace(EIO);
      // Odd rounds fail with EIO and even ones with ENOSPC, so the first call meets the one and
      // the second call the other.
      faults.emplace(HostFault::FAIL, n, n % 2 == 0 ? ENOSPC : EIO);
    };
    Scan();
    const bool struck = faults->HasStruck();
    // Both kinds of fault have to be lifted before the restart, which would otherwise run under
    // them.
    faults.reset();
    failing.reset();
    machine.Restart();
    const bool isRenamed = machine.Exists("D:\\A.VOM");
    // Exactly one of the two names may exist: the file is neither lost nor there twice.
    EXPECT_NE(isRenamed, machine.Exists("D:\\A.COM")) << n;
    // Or the machine folder full, when the failure is one of room.
    const std::string row = "D:\\A.COM|EICAR-Test-File|";
    EXPECT_THAT(rows, ElementsAre(testing::StartsWith(
                          row + (isRenamed ? "File is renamed since it is a dropper" : "Vaccination Error"))))
        << n;
    // The failed call may have been one of the report's own, so there may be no report to look
    // into.
    if (!isRenamed && machine.Exists(paths.LastScanReport())) {
      EXPECT_THAT(LastReport(), Not(HasSubstr("since it is a dropper"))) << n;
    }
    return struck;
  });
}

// Whichever write, cut or flush fails, the report calls no file cleaned that is not.
TEST_F(FileScan, NoFailureLeavesTheReportCallingAFileCleanedThatIsNot) {
  ForEachNthFailure([&](int n) {
    // Each time as new, without a database that knows the file.
    for (const char* name : {"D:\\MIRROW.IMP", "D:\\MIRROW.ORT", "D:\\MIRROW.ANT"})
      std::filesystem::remove(machine.HostPath(name));
    machine.Put("D:\\A.COM", CurableSpecimen(program));
    std::optional<ArmedHostFaults> faults;
    beforeFile = [&](const std::string&) { faults.emplace(HostFault::FAIL, n, n % 2 == 0 ? ENOSPC : EIO); };
    Scan();
    const bool struck = faults->HasStruck();
    faults.reset();
    machine.Restart();
    const Bytes file = machine.Get("D:\\A.COM");
    // Either wholly cured or wholly as it was, with nothing in between.
    EXPECT_TRUE(file == program || file == CurableSpecimen(program));
    // Just one direction is checked: a cured file whose report does not say so is allowed, a false
    // claim is not.
    if (file != program && machine.Exists(paths.LastScanReport())) {
      EXPECT_THAT(LastReport(), Not(HasSubstr("File is cleaned")));
    }
    return struck;
  });
}

// It is scanned again as it is now: another program has cured it.
TEST_F(FileScan, AFileCuredByAnotherProgramBeforeItsCureIsScannedAgain) {
  machine.Put("D:\\A.COM", CurableSpecimen(program));
  settings.scanWithPause = true;
  // Swaps the file between its finding and its cure, which is the moment the question is open.
  answer = [&] {
    machine.Put("D:\\A.COM", program);
    answer = nullptr;
  };
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|The file has changed since it was scanned."));
  EXPECT_THAT(LastReport(), Not(HasSubstr("Vaccination")));
  // Infected when it was scanned, and cleaned by another program, not by this one.
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 0, 0, 0));
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
}

// Its cures that found it changed, and so made nothing, are no repeats of a cure that came back.
TEST_F(FileScan, AFileChangedTimeAndAgainBeforeItsCureIsCuredOnceAndNoDropper) {
  const Bytes infected = CurableSpecimen(program);
  machine.Put("D:\\A.COM", infected);
  settings.scanWithPause = true;
  int changes = 0;
  answer = [&] {
    // The count stops at 100, twice what makes a dropper, and an even count leaves the plain
    // infected file. The next alert changes nothing, so that cure goes through and gives the
    // program back.
    if (changes == 2 * DROPPER_REPEATS) return;
    Bytes now = infected;
    // Odd changes add a zero byte and even ones take it away, so each time the file differs from
    // what was just scanned.
    if (++changes % 2 == 1) now.push_back(0);
    machine.Put("D:\\A.COM", now);
  };
  Scan();
  EXPECT_EQ(rows.back(), "D:\\A.COM|Test.Append|File is cleaned");
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
}

TEST_F(FileScan, ACureThatChangesNothingIsOneFailure) {
  VirusDefinitions definitions = ShippedDefinitions();
  // A cure record with nothing set still counts as a cure, so it is tried, and the scan has to
  // notice that no byte would change. Tried again and again, it would look like a virus that comes
  // back.
  definitions.fileViruses.at(1).cure = CureRecord{};
  Know(definitions);
  machine.Put("D:\\A.COM", CurableSpecimen(program));
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Append|Vaccination Error"));
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 0, 0, 0));
  EXPECT_THAT(LastReport(), HasSubstr("Vaccination error.\r\n\t    The cure would leave the file as it is."));
  EXPECT_EQ(machine.Get("D:\\A.COM"), CurableSpecimen(program));
}

TEST_F(FileScan, SaysInTheReportWhenItLacksTheCureThatTheDataFileNames) {
  Know(DefinitionsFrom(
      "[Virus]\nNumber = 1\nName = Test.Lacking\n"
      "[Signature]\nEntry byte = B8\nCOM offset = 4\nEXE offset = 4\nBytes = \"KVL:Test.Lacking\"\n"
      "[Cure]\nCOM routine = 277\n"));
  // The signature begins at offset 4, after B8 and three spaces, as the definition above says.
  Bytes infected = AsBytes(std::string_view("\xB8   KVL:Test.Lacking")).ToBytes();
  Append(infected, program);
  machine.Put("D:\\A.COM", infected);
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM|Test.Lacking|Vaccination Error : Cure procedure not available"));
  // The reason stands twice, under the finding and under the result, and is not mistaken for a
  // file that cannot be read.
  EXPECT_THAT(LastReport(),
              AllOf(HasSubstr("Infection\r\n\t    Cure procedure not available\r\nResult\t  : "),
                    HasSubstr("Vaccination error.\r\n\t    Cure procedure not available"),
                    Not(HasSubstr("Unable to read the file."))));
  EXPECT_EQ(machine.Get("D:\\A.COM"), infected);
}

// Mirrow lacks the last three routines, and cannot read what Necropolis keeps past a file's end.
NamedCureResult ResultInMirrow(const NamedSpecimen& specimen) {
  for (const char* name : {"FaxFree.2722", "BadSectors", "Finnish.709.A"}) {
    if (specimen.virusName == name) return NAMED_CURE_NOT_THIS;
  }
  // A specimen with slack that is cured elsewhere is expected to fail here, while one that its
  // routine does not recognise stays unrecognised.
  return specimen.slack.empty() || specimen.result == NAMED_CURE_NOT_THIS ? specimen.result
                                                                          : NAMED_CURE_FAILED;
}

TEST_F(FileScan, EachNamedVirusIsCuredOrLeftWholeAndItsRowSaysWhich) {
  constexpr FileAttributes ATTRIBUTES = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN;
  const std::vector<NamedSpecimen>& specimens = NamedSpecimens();
  // Three digits keep the names in the order of the specimens, for example 009 before 010, and the
  // rows are compared in that order.
  const auto pathOf = [](size_t i) { return Format("D:\\%03zu.COM", i); };
  std::vector<std::string> declined, attempted;
  for (size_t i = 0; i < specimens.size(); ++i) {
    machine.Put(pathOf(i), specimens[i].infected);
    machine.TheDos().SetAttributes(pathOf(i), ATTRIBUTES);
    const NamedCureResult result = ResultInMirrow(specimens[i]);
    // No row is expected for these, but the loop at the end still checks that their bytes and
    // attributes are untouched.
    if (result == NAMED_CURE_NOT_THIS) continue;
    const std::string row = pathOf(i) + "|" + specimens[i].virusName + "|";
    declined.push_back(row + "Not Vaccinated - User Aborted.");
    attempted.push_back(
        row + (result == NAMED_CURE_CURED ? "File is cleaned" : "Vaccination Error : File is corrupt."));
  }

  settings.scanWithPause = true;
  // Declining comes first because it leaves the files infected for the second round; after the
  // cures there would be little left to decline.
  for (const bool cures : {false, true}) {
    answer = [&] { run.alertAnswer = cures ? AlertAnswer::CURE : AlertAnswer::IGNORE; };
    Scan();
    EXPECT_THAT(rows, testing::ContainerEq(cures ? attempted : declined));
    EXPECT_EQ(alerts.size(), rows.size());
    for (size_t i = 0; i < specimens.size(); ++i) {
      const NamedSpecimen& specimen = specimens[i];
      const bool isCured = cures && ResultInMirrow(specimen) == NAMED_CURE_CURED;
      // Compared as a plain truth, so that a mismatch prints the virus and its variant and not two
      // whole files.
      EXPECT_TRUE(machine.Get(pathOf(i)) == (isCured ? specimen.afterwards : specimen.infected))
          << specimen.virusName << " " << specimen.variant;
      EXPECT_EQ(machine.TheDos().Status(pathOf(i))->attributes, ATTRIBUTES);
    }
  }
}

TEST_F(FileScan, AMacroVirusIsListedByItsOwnNameAndAFailedCureIsTriedAgain) {
  machine.Put("D:\\Letter to Ann.doc", MacroSpecimen());
  beforeFile = [&](const std::string&) { dos->write.FailAt(1); };
  // With no report being written, none of its lines can use up the one write that is set to fail.
  settings.generateReport = false;
  Scan();
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 0, 0, 0));
  EXPECT_EQ(machine.Get("D:\\Letter to Ann.doc"), MacroSpecimen());

  beforeFile = nullptr;
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\Letter to Ann.doc|Test.Macro|File is cleaned"));
  // The virus is gone from the document, but the user's own text must still be in it.
  EXPECT_THAT(machine.GetText("D:\\Letter to Ann.doc"),
              AllOf(Not(HasSubstr("Test.Macro")), HasSubstr("Letterhead")));
}

TEST_F(FileScan, TheSignaturesRunAfterANamedCure) {
  // Two markers come off first and the signature cure then takes off the appended virus. These
  // three cures count as one infected and one cleaned file.
  EXPECT_EQ(ScanWithNamedRoutine(CurableSpecimen(program), 2), ScanVerdict::CURED);
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
  EXPECT_THAT(Counts(), ElementsAre(0, 1, 1, 0, 0));
}

TEST_F(FileScan, CuresThatNeverEndAreGivenUpAndTheFileIsPutBack) {
  // A thousand markers are 5000 bytes at the end, taken off five at a time. The cure is given up
  // with some still there, and the size below shows that those already cut are back.
  EXPECT_EQ(ScanWithNamedRoutine(program, 1000), ScanVerdict::INFECTED);
  EXPECT_EQ(run.actionText, "Vaccination Error");
  EXPECT_THAT(Counts(), ElementsAre(0, 1, 0, 0, 0));
  EXPECT_EQ(machine.Get("D:\\A.COM").size(), program.size() + 1000 * MARKER.size());
  EXPECT_THAT(LastReport(),
              HasSubstr("Multiple infections...\r\n\t    File put back as it was before its cure."));
}

TEST_F(FileScan, AFileLeftHalfChangedIsPutBackNamedAndScanned) {
  machine.Put("D:\\A.COM", CurableSpecimen(program));
  machine.LeaveHalfChanged("D:\\A.COM", Bytes(3, 0x90));
  Scan();
  const std::string line = "D:\\A.COM was put back as it was before a change that did not finish.";
  // The first row has no virus, as it tells only of the putting back; the second comes from the
  // scan of the restored file.
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM||" + line, "D:\\A.COM|Test.Append|File is cleaned"));
  EXPECT_THAT(LastReport(), HasSubstr("User\t  : " + line));
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
}

// Deleted and copied back as it was after the kill, it is another file, which its record is not put back
// over.
TEST_F(FileScan, AFileReplacedSinceAKillIsLeftAsItIsAndNamed) {
  machine.Put("D:\\A.COM", CurableSpecimen(program));
  machine.LeaveHalfChanged("D:\\A.COM", Bytes(3, 0x90));
  ReplaceByCopy(machine.HostPath("D:\\A.COM"));
  // Read from the host before the scan, so that it shows what the scan was given and must leave.
  const Bytes asLeft = ReadHostFile(machine.HostPath("D:\\A.COM"));
  Scan();
  const std::string line =
      "D:\\A.COM was changed since a change to it that did not finish, and is left as it is.";
  EXPECT_THAT(rows, ElementsAre("D:\\A.COM||" + line));
  EXPECT_THAT(LastReport(), HasSubstr("User\t  : " + line));
  EXPECT_EQ(machine.Get("D:\\A.COM"), asLeft);
}

TEST_F(FileScan, ADropperIsRenamedUnlessTheUserDeletesIt) {
  Bytes recurring = program;
  // One layer more than DROPPER_REPEATS: after fifty cures the virus is still found, and the file
  // is taken for a dropper.
  for (int i = 0; i < 51; ++i) recurring = CurableSpecimen(recurring);
  machine.Put("D:\\AGAIN.COM", recurring);
  machine.Put("D:\\DEL.COM", AntiVirusTestFile());
  machine.Put("D:\\my.old.exe", AntiVirusTestFile());
  settings.scanWithPause = true;
  answer = [&] {
    // The text names the file without its folder while eventFile has the full path. The other two
    // files get no answer and are renamed, which is therefore the default.
    if (run.dropperText.starts_with("The file DEL.COM is") && run.eventFile == "D:\\DEL.COM") {
      run.dropperAnswer = DropperAnswer::DELETE;
    }
  };
  Scan();
  EXPECT_THAT(rows, ElementsAre("D:\\AGAIN.COM|Test.Append|File is renamed since it is a dropper",
                                "D:\\DEL.COM|EICAR-Test-File|File is deleted since it is a dropper",
                                "D:\\my.old.exe|EICAR-Test-File|File is renamed since it is a dropper"));
  EXPECT_THAT(Counts(), ElementsAre(3, 3, 0, 0, 0));
  // The first letter of the last extension becomes V, so exe turns into VXE and COM into VOM, and
  // the dot inside the name does no harm.
  EXPECT_TRUE(machine.Exists("D:\\my.old.VXE"));
  // As it was found: its fifty cures have only changed it.
  EXPECT_EQ(machine.Get("D:\\AGAIN.VOM"), recurring);
  EXPECT_FALSE(machine.Exists("D:\\DEL.COM") || machine.Exists("D:\\DEL.VOM"));
}

TEST_F(FileScan, ADropperThatStaysIsAFailure) {
  machine.Put("D:\\A.COM", AntiVirusTestFile());
  settings.scanWithPause = true;
  // Every rename and removal from here on fails, so neither choice can fall back on the other.
  beforeFile = [&](const std::string&) { dos->rename.FailFrom(1), dos->remove.FailFrom(1); };
  for (const DropperAnswer choice : {DropperAnswer::RENAME, DropperAnswer::DELETE}) {
    answer = [&] { run.dropperAnswer = choice; };
    Scan();
    EXPECT_THAT(rows, ElementsAre("D:\\A.COM|EICAR-Test-File|Vaccination Error"));
    EXPECT_THAT(LastReport(),
                HasSubstr(choice == DropperAnswer::RENAME ? "Unable to rename" : "Unable to delete"));
    EXPECT_EQ(machine.Get("D:\\A.COM"), AntiVirusTestFile());
  }
}

TEST_F(FileScan, OnlyTwoNamesAreExemptAndWhatCannotBeScannedIsReported) {
  for (const char* name : {"D:\\Config.sys", "D:\\MYCONFIG.SYS", "D:\\OPEN.COM", "D:\\READ.COM"}) {
    machine.Put(name, IncurableSpecimen(program));
  }
  machine.Put("D:\\HUGE.COM", program);
  // 3 GiB is 3221225472 bytes, more than a signed 32-bit number holds, and the file is refused for
  // its size without being listed.
  std::filesystem::resize_file(machine.HostPath("D:\\HUGE.COM"), 3ull << 30);
  // Brings both SYS files into the scan, so that Config.sys is missing from the rows because of
  // its name and not its extension.
  settings.includeFileSpecs = {"*.SYS"};
  beforeFile = [&](const std::string& path) {
    if (path == "D:\\OPEN.COM") dos->open.FailAt(1);
    if (path == "D:\\READ.COM") dos->read.FailFrom(1);
  };
  Scan();
  // The failing reads are the database's too, which then counts as damaged.
  EXPECT_THAT(
      rows,
      ElementsAre(testing::StartsWith("D:\\MYCONFIG.SYS|"),
                  "D:\\MIRROW.*||D:\\MIRROW.* was damaged: it is deleted, and the next scan makes it anew"));
  EXPECT_THAT(LastReport(), HasSubstr("D:\\OPEN.COM [ In use ]"));
  EXPECT_THAT(LastReport(), HasSubstr("D:\\READ.COM: Unable to read the file."));
  EXPECT_THAT(LastReport(), HasSubstr("D:\\HUGE.COM\r\n Error: Invalid file size.\r\n"));
}

}  // namespace
}  // namespace kavalon::mirrow
