/*
 * Drives the whole program on a simulated machine and checks what it leaves on the drives and in
 * the report. A test puts files there, often the bytes of infected, which a cure turns back into
 * those of program. It then queues the user's answers and calls Run, which comes back when the
 * program has ended, so answers must be queued before it. The report grows over the runs of one
 * test unless MaintainHistory=No is set, so some counts below cover several runs.
 */
#include <utility>

#include "base/format.h"
#include "tests/support/engine/virus_sources.h"
#include "tests/support/tarnby/tarnby_test.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon::tarnby {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Scan : public TarnbyTest {
 protected:
  // Types the keys when the scan next looks for one while the screen shows the text.
  void TypeWhenShown(const std::string& text, const std::string& keys) {
    // The closure outlives this call, so it takes text and keys by value and refers to the console
    // alone. Its flag lives inside it, which is why it is mutable.
    MemoryConsole& user = User();
    user.onPoll = [&user, text, keys, typed = false]() mutable {
      // The flag is touched only once the text is on the screen, since && stops before exchange
      // otherwise. The keys thus go in at the first poll that shows the text and at no later one,
      // however long the text stays.
      if (user.Shows(text) && !std::exchange(typed, true)) user.TypeAhead(keys);
    };
  }

  std::filesystem::path AddInfectedDiskette() {
    const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
    image.Put("GAME.COM", infected);
    // The image is read after GAME.COM went in. Bytes read earlier and written back here would
    // wipe the file out again.
    Bytes bytes = ReadHostFile(image.Path());
    InfectDiskette(bytes);
    WriteHostFile(image.Path(), bytes);
    return image.Path();
  }
};

TEST_F(Scan, WritesTheWholeStoryIntoTheReport) {
  machine.Put("D:\\GAMES\\CHESS.COM", infected);
  // The text file holds the infected bytes too, yet the report counts one infected file: the
  // contents do not matter where the file type is not among those scanned.
  machine.Put("D:\\GAMES\\NOTES.TXT", infected);
  machine.Put("D:\\GAMES\\OLD\\CLEAN.COM", program);
  clock.Set({{1997, 1, 11}, {23, 59, 30}});
  // While the question waits, Set moves the date and time on by 70 seconds, over midnight, and
  // Advance counts 60 seconds of waiting. The report must then give 70 seconds in total, 60 for
  // the response and the remaining 10 for scanning. Its end time stays 12:00:40, so Advance does
  // not move the time of day.
  User().Expect("D:\\GAMES\\CHESS.COM").Expect("Infected by Test.Append virus.").Then([&] {
    clock.Set({{1997, 1, 12}, {0, 0, 40}});
    clock.Advance(60'000);
  });
  User().Type("<Enter>");
  // The path has no backslash after the colon, so it is relative to the current directory of D:.
  // The heading repeats it as D:GAMES, while the lines for files carry the full path.
  EXPECT_EQ(Run({"d:games"}), 0);

  EXPECT_EQ(machine.Get("D:\\GAMES\\CHESS.COM"), program);
  // 0xC4 is the horizontal line of the DOS character set. The headings use all 66 of them, the
  // statistics the first 24.
  const std::string rule(66, '\xC4');
  const std::string report = Report();
  EXPECT_THAT(
      report,
      testing::StartsWith(
          "\r\n " + rule + " \r\n Report for the scan done on Saturday January 11th 1997 \r\n " + rule +
          " \r\n Scanning type : Manual \r\n Scanning mode : Normal \r\n"
          " Starting time : 11:59:30 \r\n Scanned items : All files in D:GAMES \r\n " +
          rule +
          " \r\n Results of scanning :- \r\n Self scanning the started directory... \r\n"
          " => C:\\KAVALON \r\n D:\\GAMES\\CHESS.COM \r\n   Infected by Test.Append virus. \r\n"));
  // Times are on a twelve-hour clock without a.m. or p.m.: 23:59:30 was written as 11:59:30, and
  // 40 seconds past midnight is 12:00:40.
  EXPECT_THAT(report, testing::EndsWith(" Scanning completed. 12:00:40 \r\n Scanning statistics :- \r\n " +
                                        rule.substr(0, 24) +
                                        " \r\n Total files   :        3 \r\n Infected      :        1 \r\n"
                                        " Cleaned       :        1 \r\n Scanning time : 00:00:10 \r\n"
                                        " Response time : 00:01:00 \r\n Total time    : 00:01:10 "));
}

TEST_F(Scan, TheListsDecideWhichFilesAreScanned) {
  machine.PutText(INI, std::string(NO_PROMPTS) +
                           "[Extentions]\nIncludeFileSpec=*.BIN\n[Exceptions]\nExcludeFilePath=KEEP\\*.*\n");
  // *.BIN adds to the built-in types, as *.COM and *.OVL are still scanned, and *.DAT is in
  // neither. KEEP\*.* covers the files directly in KEEP but not those in KEEP\IN. CONFIG.SYS is
  // passed over though no entry names it. A host name that is no valid DOS name is scanned all the
  // same.
  const std::pair<const char*, bool> files[] = {
      {"D:\\A.BIN", true},           {"D:\\A.DAT", false},      {"D:\\KEEP\\A.COM", false},
      {"D:\\KEEP\\IN\\A.OVL", true}, {"D:\\CONFIG.SYS", false}, {"D:\\.hidden\\long name.com", true}};
  for (const auto& [path, scanned] : files) machine.Put(path, infected);
  Run({"D:"});
  for (const auto& [path, scanned] : files)
    EXPECT_EQ(machine.Get(path), scanned ? program : infected) << path;
}

TEST_F(Scan, CuresOnlyWithConsent) {
  // The three refusals are Esc at the question, the Skip button, and a setting that forbids cures,
  // where the message offers only Ok.
  const struct {
    const char *settings, *button, *keys;
  } refusals[] = {
      {"", "Vaccinate", "<Esc>"}, {"", "Skip!", "<Right><Enter>"}, {"Vaccinate=No", " Ok ", "<Enter>"}};
  // One copy serves all three runs, since none of them may change it. A cure in one round would
  // leave the next without a question.
  machine.Put("D:\\A.COM", infected);
  for (const auto& refusal : refusals) {
    machine.PutText(INI, std::string("[Vaccination]\n") + refusal.settings);
    User().Expect(refusal.button).Type(refusal.keys);
    Run({"D:"});
    EXPECT_EQ(machine.Get("D:\\A.COM"), infected) << refusal.keys;
  }
  EXPECT_THAT(Report(), Not(HasSubstr("Cleaned")));
}

TEST_F(Scan, AnOverwrittenFileIsDeletedOrRenamedAndAFailureIsToldAsOne) {
  // The member pointer picks which DOS call fails in that round, and nullptr lets all succeed.
  // Enter deletes the file and the second button renames it. Esc does not leave it alone but
  // renames it, to A.VOM. When the call fails, the file keeps its name.
  const struct {
    const char* keys;
    Fault FaultyDos::*fault;
    bool stays, renamed;
  } cases[] = {{"<Enter>", nullptr, false, false},
               {"<Enter>", &FaultyDos::remove, true, false},
               {"<Right><Enter>", &FaultyDos::rename, true, false},
               {"<Esc>", nullptr, false, true}};
  for (const auto& c : cases) {
    // Without the history, the report holds this round alone. Otherwise the count at the end of
    // the round would include successes of earlier rounds.
    machine.PutText(INI, "[Report]\nMaintainHistory=No\n");
    machine.Put("D:\\A.COM", AntiVirusTestFile());
    // The fault is armed when the question appears, so that a remove or rename done before it, for
    // the program's own files, cannot use it up.
    User().Type("<Enter>").Expect("*** Virus had overwritten the file ***").Then([&] {
      if (c.fault != nullptr) (Faults().*c.fault).FailAt(1);
    });
    User().Type(c.keys);
    Run({"D:"});
    EXPECT_EQ(machine.Exists("D:\\A.COM"), c.stays) << c.keys;
    EXPECT_EQ(machine.Exists("D:\\A.VOM"), c.renamed) << c.keys;
    // Exactly one success line may appear when the file went away or changed its name, and none
    // when the call failed.
    EXPECT_EQ(CountOf(Report(), "File deleted") + CountOf(Report(), "renamed"), c.stays ? 0 : 1) << Report();
  }
}

TEST_F(Scan, TheButtonsLeaveOutWhatTheySay) {
  machine.PutText(INI, NO_PROMPTS);
  const char* const files[] = {"D:\\ONE\\A.COM", "D:\\ONE\\B.COM", "D:\\ONE\\SUB\\C.COM", "D:\\TWO\\D.COM"};
  // The keys arrive while A.COM is being scanned, so A is cured in every case. d leaves out the
  // rest of ONE with its subdirectory, s only the subdirectory, F only the other files of ONE. Esc
  // cancels, and so does Enter, as Cancel has the focus at first. Tab moves the focus to the next
  // button, which a space then presses. x belongs to no button and changes nothing.
  const std::pair<const char*, std::string> cases[] = {
      {"d", "A--D"},     {"s", "AB-D"},       {"F", "A-CD"},      {"<Esc>", "A---"}, {"x", "ABCD"},
      {"<Tab>", "ABCD"}, {"<Enter>", "A---"}, {"s<Tab>", "AB-D"}, {"<Tab> ", "AB-D"}};
  for (const auto& [keys, expected] : cases) {
    // The previous round cured some of the files, so all are infected anew.
    for (const char* path : files) machine.Put(path, infected);
    TypeWhenShown("ONE\\A.COM", keys);
    Run({"D:"});
    // The string has one character for each file so far, so its length gives the next letter:
    // after "AB" it is 2, and a cured C.COM adds 'C'. A file left infected adds a dash and keeps
    // the later letters in place.
    std::string cured;
    for (const char* path : files)
      cured += machine.Get(path) == program ? static_cast<char>('A' + cured.size()) : '-';
    EXPECT_EQ(cured, expected) << keys;
  }
  // The two are the rounds with Esc and with Enter alone. The report has gathered all nine rounds.
  EXPECT_EQ(CountOf(Report(), "Scanning interrupted."), 2);
}

TEST_F(Scan, AClickChoosesAButton) {
  machine.PutText(INI, NO_PROMPTS);
  for (const char* path : {"D:\\A.COM", "D:\\B.COM", "D:\\SUB\\C.COM"}) machine.Put(path, infected);
  MemoryConsole& user = User();
  user.onPoll = [&user, clicked = false]() mutable {
    // The test for the text comes first, so the flag is not used up before the buttons are on the
    // screen.
    if (!user.Shows("Test.Append") || std::exchange(clicked, true)) return;
    // The button's place is read from the screen as drawn. A click takes two reports, one with the
    // button down and one with it up again at the same cell.
    const CellPosition button = user.Find("Skip files").value();
    user.TheMouse().Report({button, LEFT_BUTTON});
    user.TheMouse().Report({button, 0});
  };
  Run({"D:"});
  // The click acts like the key F above: the other file of the root is left out, while the
  // subdirectory is still entered.
  EXPECT_EQ(machine.Get("D:\\B.COM"), infected);
  EXPECT_EQ(machine.Get("D:\\SUB\\C.COM"), program);
}

// The data file names a cure routine that the package lacks: that is the reason given, and no disk fault.
TEST_F(Scan, ACureThatThePackageLacksIsTheReasonGiven) {
  machine.PutText(INI, NO_PROMPTS);
  // The definition is added to the shipped ones and names COM routine 52. The signature can
  // therefore be found, while the cure cannot be carried out.
  machine.Put("C:\\KAVALON\\KAVALON.CTL",
              WriteVirusData(DefinitionsFrom("[Virus]\nNumber = 900\nName = Test.Lacking\n"
                                             "[Signature]\nEntry byte = B8\nCOM offset = 4\nEXE offset = 4\n"
                                             "Bytes = \"KVL:Test.Lacking\"\n[Cure]\nCOM routine = 52\n",
                                             ShippedDefinitions())));
  // Byte 0 is the entry byte B8, three spaces fill offsets 1 to 3, and the signature starts at
  // offset 4, as the definition says. The space also ends the hex escape, which would swallow a
  // hex digit.
  Bytes lacking = AsBytes(std::string_view("\xB8   KVL:Test.Lacking")).ToBytes();
  Append(lacking, program);
  machine.Put("D:\\A.COM", lacking);
  Run({"D:"});
  EXPECT_EQ(machine.Get("D:\\A.COM"), lacking);
  EXPECT_THAT(Report(),
              AllOf(HasSubstr("Infected by Test.Lacking virus."),
                    HasSubstr("Error: Cure procedure not available"), Not(HasSubstr("Unable to read"))));
}

TEST_F(Scan, ADirectoryThatCannotBeReadDoesNotPassForClean) {
  // A diskette filled with one byte value has no file system. The answer i ignores the error, and
  // the scan must still not end as completed: the exit code is 1 and the report names the
  // directory.
  machine.AddImageDrive('A', Bytes(1440 * 1024, 0x11));
  User().Expect("Unknown media type in A :").Type("i");
  EXPECT_EQ(Run({"A:"}), 1);
  EXPECT_THAT(Report(), AllOf(HasSubstr(" A:\\ \r\n   Error: Unable to read the directory."),
                              HasSubstr("Scanning interrupted."), Not(HasSubstr("Scanning completed."))));
}

TEST_F(Scan, EachScanCountsAfreshAndOnlyTheFirstLooksAtTheScannerItself) {
  machine.PutText(INI, NO_PROMPTS);
  machine.Put("C:\\KAVALON\\OTHER.COM", infected);
  machine.Put("D:\\A.COM", program);
  machine.Put("D:\\B.COM", program);
  // The first scan is cancelled at A.COM, after the scanner's own directory has been gone through,
  // where OTHER.COM waits.
  TypeWhenShown(" A.COM", "c");
  User().Type("dd<Enter>").Expect("Scanning interrupted.").Type("<Esc>");
  // The second scan runs in the same session. Its total is 2, the files on D:, with nothing
  // carried over from the cancelled scan.
  User().Type("dd<Enter>").Expect("Scanning completed.").Type("<Enter>").Expect("Total files   :        2");
  User().Type("<Esc><Esc>");
  Run();
  EXPECT_EQ(CountOf(Report(), "Self scanning"), 1);
  // The one infected file is OTHER.COM. It is counted in the first scan, and the second neither
  // looks at it nor repeats the number.
  EXPECT_EQ(CountOf(Report(), "Infected      :        1"), 1);
}

// Files cured in two passes count once; a cure that would leave the file as it was is one failure.
TEST_F(Scan, TheStatisticsCountFiles) {
  machine.PutText(INI, NO_PROMPTS);
  // The infected file is wrapped in a second infection. One cure uncovers the other, and only
  // after both are the bytes those of program.
  machine.Put("D:\\TWICE.COM", CurableSpecimen(infected));
  Run({"D:"});
  EXPECT_THAT(Report(), HasSubstr(" Infected      :        1 \r\n Cleaned       :        1 \r\n"));
  EXPECT_EQ(machine.Get("D:\\TWICE.COM"), program);

  VirusDefinitions definitions = ShippedDefinitions();
  // The virus is still recognised, but its cure record is now empty and so describes no change.
  // Index 1 must be the entry for Test.Append, as the infected files carry that virus.
  definitions.fileViruses.at(1).cure = CureRecord{};
  machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(definitions));
  machine.Put("D:\\A.COM", infected);
  machine.Put("D:\\B.COM", infected);
  Run({"D:"});
  // The report also holds the first run. Cutting it at the last title keeps that run's lines out
  // of the counts.
  const std::string all = Report();
  const std::string report = all.substr(all.rfind("Report for the scan"));
  EXPECT_EQ(CountOf(report, "   Error: The cure would leave the file as it is. \r\n   Virus not removed."),
            2);
  EXPECT_EQ(CountOf(report, "Multiple infections"), 0);
  // The line for the scanning time follows directly, so the Cleaned line is left out when nothing
  // was cured.
  EXPECT_THAT(report, HasSubstr(" Infected      :        2 \r\n Scanning time"));
  EXPECT_EQ(machine.Get("D:\\A.COM"), infected);
}

TEST_F(Scan, CtrlCLetsTheCureEndAndKeepsTheReport) {
  machine.PutText(INI, NO_PROMPTS);
  machine.Put("D:\\A.COM", infected);
  machine.Put("D:\\B.COM", infected);
  MemoryConsole& user = User();
  // There is no flag here, so Ctrl+C may come at several polls while the virus is shown. Even then
  // A.COM must end up cured as a whole, not half written.
  user.onPoll = [&] {
    if (user.Shows("Test.Append")) user.Interrupt();
  };
  EXPECT_EQ(Run({"D:"}), 0);
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
  EXPECT_THAT(Report(), AllOf(HasSubstr("D:\\A.COM"), HasSubstr("Scanning interrupted."),
                              HasSubstr("Program was interrupted by pressing Ctrl + C")));
}

TEST_F(Scan, CtrlCAtTheQuestionAboutAnOverwrittenFileLeavesIt) {
  machine.Put("D:\\A.COM", AntiVirusTestFile());
  MemoryConsole& user = User();
  // An interrupt counts as no answer. Esc at the same question would have renamed the file.
  user.Type("<Enter>").Expect("Rename").Then([&] { user.Interrupt(); });
  Run({"D:"});
  EXPECT_TRUE(machine.Exists("D:\\A.COM"));
}

TEST_F(Scan, ADiskErrorIsRetriedIgnoredOrEndsTheProgramAfterTheReport) {
  machine.PutText(INI, NO_PROMPTS);
  // The drive is read-only for the scanner, while the test can still fill the image. Opening a
  // file for its cure thus fails each time.
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB, "readonly");
  for (const char* name : {"A.COM", "B.COM"}) image.Put(name, infected);
  const char* const prompt = "Write-protect error in D :";
  // A cure tries to open its file a second time.
  User().Type("dd<Enter>").Expect(prompt).Type("xrrr").Expect(prompt).Type("i").Expect(prompt).Type("a");
  // x is no answer and is passed over, and each r tries again and meets the same error. i gives up
  // the first attempt to open A.COM, and a, at the second, ends the program before B.COM. The exit
  // code is still 0.
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(Report(), AllOf(HasSubstr("A.COM"), Not(HasSubstr("B.COM")), Not(HasSubstr("Cleaned")),
                              HasSubstr("Scanning interrupted."), Not(HasSubstr("Ctrl + C"))));
}

TEST_F(Scan, EscAtADiskErrorIsAbort) {
  machine.PutText(INI, NO_PROMPTS);
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB, "readonly");
  for (const char* name : {"A.COM", "B.COM"}) image.Put(name, infected);
  // Esc has the same effect as the a in the test above: the report ends as interrupted and never
  // reaches B.COM.
  User().Type("dd<Enter>").Expect("Write-protect error in D :").Type("<Esc>");
  Run();
  EXPECT_THAT(Report(),
              AllOf(HasSubstr("A.COM"), Not(HasSubstr("B.COM")), HasSubstr("Scanning interrupted.")));
}

// Without a terminal, as from cron, every critical error is answered Abort.
TEST_F(Scan, AnErrorThatEndsAScanEarlyIsToldAndTheExitCodeSaysSo) {
  // The second of three paths is on an image of zeros, which is no DOS disk. Abort there also
  // drops the third path, which the report must list as not scanned.
  machine.PutText(INI, std::string(NO_PROMPTS) +
                           "[ScheduleScanMode]\nScanPath=D:\\ONE\nScanPath=E:\\X\nScanPath=D:\\TWO\n");
  machine.AddImageDrive('E', Bytes(1440 * 1024, 0));
  for (const char* path : {"D:\\ONE\\A.COM", "D:\\TWO\\B.COM"}) machine.Put(path, infected);
  User().hasTerminal = false;
  EXPECT_EQ(Run({"/AUTO"}), 1);
  EXPECT_EQ(machine.Get("D:\\ONE\\A.COM"), program);
  EXPECT_EQ(machine.Get("D:\\TWO\\B.COM"), infected);
  const std::string report = Report();
  const size_t completed = report.find("Scanning completed.");
  const size_t aborted = report.find("Scanning of E:\\X aborted: Unknown media type in E :");
  const size_t interrupted = report.find("Scanning interrupted.");
  const size_t unscanned = report.find("Not scanned   : D:\\TWO");
  // The positions prove the order: the first path was finished, the second aborted, then the end
  // was noted and the rest listed.
  EXPECT_TRUE(completed < aborted && aborted < interrupted && interrupted < unscanned) << report;

  // The disk's first sector cannot even be read.
  User().hasTerminal = false;
  EXPECT_EQ(Run({"E:"}), 1);
  EXPECT_THAT(Report(), testing::ContainsRegex("Disk error: .* \r\n Scanning interrupted\\. 12:00:00 \r\n"
                                               " Scanning statistics :- "));
  // The one completed scan is that of D:\ONE in the first run, whose report is still there.
  EXPECT_EQ(CountOf(Report(), "Scanning completed."), 1);
}

TEST_F(Scan, OnlyCancelKeepsTheBootSectorFromBeingScanned) {
  machine.PutText(INI, NO_PROMPTS);
  const std::filesystem::path image = AddInfectedDiskette();
  const Bytes before = ReadHostFile(image);
  // Cancel acts before the boot sector is dealt with, so the image must be the same byte for byte.
  TypeWhenShown("Scanning boot sector", "c");
  Run({"A:"});
  EXPECT_EQ(ReadHostFile(image), before);
  EXPECT_THAT(Report(),
              AllOf(HasSubstr("Boot sector and files in drive A"), HasSubstr("Scanning interrupted.")));

  // Skipping files has no effect at this stage: the boot virus is still found and GAME.COM is
  // cured afterwards.
  TypeWhenShown("Scanning boot sector", "f");
  Run({"A:"});
  EXPECT_THAT(Report(), HasSubstr("Infected by Test.Boot virus."));
  EXPECT_EQ(machine.Get("A:\\GAME.COM"), program);
}

TEST_F(Scan, AnEncryptedDiskIsDecryptedOnYesAlone) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("GAME.COM", program);
  Bytes bytes = ReadHostFile(image.Path());
  InfectWithOneHalf(bytes, {.heads = 16, .sectorsPerTrack = 63}, 10, 12);
  WriteHostFile(image.Path(), bytes);
  User().Type("<Enter>").Expect("Hard disk decryption statistics").ClickOn("No!");
  Run({"D:"});
  // The refusal must leave every byte alone. The second run also needs the disk still encrypted.
  EXPECT_TRUE(ReadHostFile(image.Path()) == bytes);

  User().Type("<Enter>").Expect("Do you want start decryption now?").Type("<Enter>");
  Run({"D:"});
  EXPECT_THAT(Report(), HasSubstr("Decryption successful."));
}

// Whoever reads the report of a scan that nobody watched must not take the path for scanned and clean.
TEST_F(Scan, APathThatIsNoDirectoryScansNothingAndTheReportNamesIt) {
  machine.PutText(INI, NO_PROMPTS);
  machine.Put("D:\\A.COM", infected);
  // A path to an existing file is treated like one that does not exist. The file is not scanned,
  // and the exit code is 1.
  for (const char* path : {"D:\\A.COM", "D:\\NOWHERE"}) {
    User().Expect("Directory or file does not exist!").Type("<Enter>");
    EXPECT_EQ(Run({path}), 1) << path;
    EXPECT_THAT(Report(), HasSubstr(Format("Not scanned   : %s - Directory or file does not exist! ", path)));
  }
  EXPECT_EQ(machine.Get("D:\\A.COM"), infected);

  // The schedule goes on to its next path.
  machine.PutText(INI, std::string(NO_PROMPTS) + "[ScheduleScanMode]\nScanPath=E:\\\nScanPath=D:\\\n");
  User().hasTerminal = false;
  // Unlike a disk error, a missing path does not stop the schedule: A.COM on D: is cured, but the
  // exit code stays 1.
  EXPECT_EQ(Run({"/AUTO"}), 1);
  EXPECT_EQ(machine.Get("D:\\A.COM"), program);
  const std::string report = Report();
  EXPECT_LT(report.find("Not scanned   : E:\\ - Directory or file does not exist! "),
            report.find("Scanning completed."));
  // Nor does its heading claim a partition table or a boot sector of the drive that is not there.
  EXPECT_THAT(report, Not(HasSubstr("all files in E")));
}

TEST_F(Scan, AFileSpecificationIsScannedOnOkAloneAndWithoutDescending) {
  machine.PutText(INI, NO_PROMPTS);
  for (const char* path :
       {"D:\\X\\A.DAT", "D:\\X\\B.COM", "D:\\X\\SUB.DAT\\C.DAT", "D:\\Y\\D.DAT", "D:\\Y\\SUB\\E.COM"}) {
    machine.Put(path, infected);
  }
  // Esc and Cancel both close the box without a scan. Slashes and small letters are accepted, and
  // the report shows them as D:\X\*.DAT.
  User().Type("fd:x/*.*<Esc>").Type("fd:x/*.*").ClickOn("Cancel");
  User().Type("fd:x/aaaaaaaaaaaaaaaaa*.*<Enter>").Expect("does not exist").Type("<Enter>");
  User().Type("fd:x/*.dat<Enter>").Expect("Scanning completed.").ClickOn("No!");
  // A directory's name without the pattern means all its files.
  User().Type("fd:\\y<Enter>").Expect("Scanning completed.").ClickOn("No!").Type("x");
  Run();
  // The pattern replaces the usual choice of file types, so a .DAT file is cured and B.COM is not.
  // SUB.DAT fits the pattern too but is a directory and is not entered.
  EXPECT_EQ(machine.Get("D:\\X\\A.DAT"), program);
  EXPECT_EQ(machine.Get("D:\\X\\B.COM"), infected);
  EXPECT_EQ(machine.Get("D:\\X\\SUB.DAT\\C.DAT"), infected);
  EXPECT_EQ(machine.Get("D:\\Y\\D.DAT"), program);
  EXPECT_EQ(machine.Get("D:\\Y\\SUB\\E.COM"), infected);
  EXPECT_THAT(Report(),
              AllOf(HasSubstr("All files in D:\\X\\*.DAT "), HasSubstr("All files in D:\\Y\\*.* ")));
}

TEST_F(Scan, TheScreenDrawsTheTreeAndGoesAgain) {
  for (const char* path : {"D:\\A\\X\\DEEP", "D:\\A\\Y", "D:\\B\\Z"}) machine.MakeDirectory(path);
  machine.Put("D:\\B\\Z\\Z.COM", infected);
  MemoryConsole& user = User();
  // The rectangle covers columns 1 to 10 and rows 4 to 10. The second level's branches end at
  // column 10, so X, Y and Z are cut off. DEEP lies one level further in, and only the line that
  // joins X to Y shows in its row.
  user.Type("dd<Enter>").Expect("Vaccinate").Type("<Esc>").Then([&] {
    EXPECT_EQ(user.Text({1, 4, 10, 10}),
              "D:\\\n  ├───A\n  │   ├───\n  │   │\n  │   └───\n  └───B\n      └───\n");
  });
  user.Type("<Esc>").Then([&] { EXPECT_FALSE(user.Shows("Total files scanned")); }).Type("<Esc>");
  Run({"/CGA"});
}

}  // namespace
}  // namespace kavalon::tarnby
