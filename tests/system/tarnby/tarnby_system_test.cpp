// TARNBY.EXE itself, on a real terminal and without one.
#include <csignal>

#include "tests/support/console/tmux_terminal.h"
#include "tests/support/tarnby/tarnby_test.h"
#include "tools/specimens/boot_specimens.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::tarnby {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// A newcomer on the demo machine.
class DemoMachine : public testing::Test {
 protected:
  // The tool builds the machine's folder first; the program's own folder is then made inside it
  // and filled from the package, so a test starts with the settings as they are shipped.
  DemoMachine() {
    RunTool({.arguments = {MAKE_DEMO_MACHINE, folder}});
    fs::create_directories(home);
    for (const char* name : {"TARNBY.EXE", "TARNBY.HLP", "TARNBY.INI", "KAVALON.CTL"}) {
      fs::copy(fs::path(PACKAGE_FOLDER) / name, home);
    }
  }

  // Puts the program's path before the arguments, as a command line needs it. A second call
  // replaces the terminal of the first, so a test can run the program twice on the same machine
  // folder and find what the first run saved.
  void Start(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), home / "TARNBY.EXE");
    terminal.emplace(
        TerminalLaunch{.command = arguments, .environment = {"KAVALON_MACHINE=" + folder.string()}});
  }

  // Presses the keys once the screen shows the text.
  void At(std::string_view text, const std::vector<std::string>& keys) {
    // After a first failure in the test nothing more is waited for or pressed, so later steps do
    // not send their keys to a screen they were not meant for.
    if (!HasFailure() && terminal->WaitFor(text)) terminal->Press(keys);
  }

  // Waits for the end before looking at the terminal, since the program gives it back on its way
  // out.
  void ExpectCleanExit() {
    EXPECT_EQ(terminal->WaitForExit(), 0);
    EXPECT_TRUE(terminal->IsRestored());
  }

  std::string Report() const { return ReadHostText(home / "REPORT.DOC"); }

  TempFolder temp;
  const fs::path folder = temp.Path() / "machine";
  const fs::path home = folder / "c/KAVALON";
  std::optional<TmuxTerminal> terminal;
};

// Two runs that depend on each other. The first cures drive A with a key for each question, then
// turns the prompts off and saves that. The second cures drive C without a question for each
// virus, which works only if the saved settings were read again.
TEST_F(DemoMachine, IsCuredByKeyboardAndMouseAndKeepsItsSettings) {
  Start();
  At("Test.Resident virus found in Memory.", {"Enter"});
  At("Scan drive", {"Enter"});
  At("Drives", {"a", "Enter"});
  At("Infected by Test.Boot virus.", {"Enter"});
  At("A:\\DEMO.COM", {"Enter"});
  At("Do you want to view the scan report?", {"Enter"});
  At("Boot sector and files in drive A", {"Escape"});
  At("Scan drive", {"Right", "s"});
  ASSERT_TRUE(terminal->ClickOn("Prompt before action") && terminal->ClickOn("Ok"));
  ASSERT_TRUE(terminal->ClickOn("Save configurations"));
  At("successfully saved", {"Enter", "Left", "x"});
  ExpectCleanExit();

  Start();
  ASSERT_TRUE(terminal->ClickOn("Drive") && terminal->ClickOn("Ok") && terminal->ClickOn("Yes"));
  At("Partition table, boot sector and all files in C", {"End"});
  At("Cleaned       :        4", {"Escape"});
  ASSERT_TRUE(terminal->WaitFor("Scan drive") && terminal->ClickOn("Help") && terminal->ClickOn("Index   "));
  ASSERT_TRUE(terminal->ClickOn("What Tarnby does"));
  // Ctrl+C is pressed inside the help, and must still lead to exit code 0 and a restored terminal.
  At("gives you the original back", {"C-c"});
  ExpectCleanExit();

  // The expected program is generated anew, so kind, size and the last argument must stay the same
  // as those the demo machine's CHESS.EXE is made with.
  EXPECT_EQ(ReadHostFile(folder / "c/GAMES/CHESS.EXE"), SampleProgram(ProgramKind::EXE, 24000, 3));
  EXPECT_TRUE(fs::exists(folder / "c/UTILS/TESTFILE.VOM"));
  // The report holds both runs, yet the virus in memory was found in the first one alone.
  EXPECT_EQ(CountOf(Report(), "found in Memory"), 1);
}

TEST_F(DemoMachine, TheReportOfAKilledRunIsAddedAtTheNextStartButNotWhileItRuns) {
  // Counts the files in the program's folder whose names start with KV. KAVALON.CTL does not
  // count, as its second letter is an A.
  const auto workingReports = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(home))
      count += entry.path().filename().string().starts_with("KV");
    return count;
  };
  // A start that ends by itself: without a terminal and with empty input, /VIEWHELP returns 0. It
  // serves to show what a start does with working reports that it finds.
  const auto startAgain = [&] {
    const CommandResult result = RunCommand({.arguments = {home / "TARNBY.EXE", "/VIEWHELP"},
                                             .environment = {"KAVALON_MACHINE=" + folder.string()},
                                             .input = ""});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
  };
  Start({"C:\\GAMES", "/NOMEM"});
  ASSERT_TRUE(terminal->WaitFor("C:\\GAMES\\CHESS.EXE"));
  // The first run is still alive here, so its working report has to stay and must not be turned
  // into REPORT.DOC.
  startAgain();
  EXPECT_EQ(workingReports(), 1);
  EXPECT_FALSE(fs::exists(home / "REPORT.DOC"));

  // SIGKILL cannot be caught, so the program has no chance to finish its report, and the working
  // file stays behind. The exit code is 128 + 9 = 137.
  terminal->Signal(SIGKILL);
  EXPECT_EQ(terminal->WaitForExit(), 128 + SIGKILL);
  EXPECT_EQ(workingReports(), 1);
  startAgain();
  EXPECT_EQ(workingReports(), 0);
  EXPECT_THAT(Report(), AllOf(HasSubstr("Scanned items : All files in C:\\GAMES"),
                              HasSubstr("The run was cut off here, before it could finish its report.")));
}

// A signal and the sentence by which the report must name it.
struct SignalCase {
  int signal;
  const char* line;
};

class DemoMachineSignal : public DemoMachine, public testing::WithParamInterface<SignalCase> {};

// Unlike SIGKILL, these signals can be handled: the exit code is 0, the report is finished and the
// terminal restored.
TEST_P(DemoMachineSignal, KeepsTheReportSaysWhichAndGivesTheTerminalBackEvenUnderAutoInstall) {
  Start({"C:\\GAMES", "/NOMEM", "/AUTOINST"});
  At("C:\\GAMES\\CHESS.EXE", {"Enter"});
  // Once the second file is on the screen, the cure of the first is done and counted, so the
  // report must say 1 and the signal still arrives in the middle of the scan.
  ASSERT_TRUE(terminal->WaitFor("C:\\GAMES\\SNAKE.COM"));
  terminal->Signal(GetParam().signal);
  ExpectCleanExit();
  EXPECT_THAT(Report(), AllOf(HasSubstr("Cleaned       :        1"), HasSubstr("Scanning interrupted."),
                              HasSubstr(GetParam().line)));
}

INSTANTIATE_TEST_SUITE_P(
    EachSignal, DemoMachineSignal,
    testing::Values(SignalCase{SIGINT, "Program was interrupted by pressing Ctrl + C "},
                    SignalCase{SIGTERM, "Program was ended by a signal to terminate (SIGTERM)"},
                    SignalCase{SIGHUP, "Program was ended as its terminal hung up (SIGHUP)"}));

// The parameter is the package: each edition is run.
class WithoutTerminal : public testing::TestWithParam<const char*> {
 protected:
  // GetParam() is the package's folder below the build folder. The files are copied from there to
  // C:\KAVALON of a machine of the test's own, so a changed setting does not reach the package or
  // another test.
  WithoutTerminal() {
    machine.MakeDirectory("C:\\KAVALON");
    for (const std::string name : {"TARNBY.EXE", "TARNBY.INI", "KAVALON.CTL"}) {
      fs::copy(fs::path(BUILD_FOLDER) / GetParam() / "KAVALON" / name, machine.HostPath("C:\\KAVALON"));
    }
  }

  // Expects 0 also when viruses were found and left in place: the exit code tells whether the scan
  // ran, not what it found.
  std::string Scan(const std::string& path) {
    const CommandResult result = machine.Run({machine.HostPath("C:\\KAVALON\\TARNBY.EXE"), path});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  }

  void TurnPromptsOff() {
    machine.PutText("C:\\KAVALON\\TARNBY.INI", "[Vaccination]\r\nScanWithPause = No\r\n");
  }
  std::string Report() { return machine.GetText("C:\\KAVALON\\REPORT.DOC"); }

  TempMachine machine;
  const Bytes program = SampleProgram(ProgramKind::EXE);
  const Bytes infected = CurableSpecimen(program);
};

TEST_P(WithoutTerminal, AFolderIsOnlyReportedUntilPromptsAreOff) {
  machine.AddFolderDrive('D');
  machine.Put("D:\\Old Games\\chess master.exe", infected);
  machine.Put("D:\\TEST.COM", AntiVirusTestFile());
  // The question is printed although nobody can answer it, and counts as not agreed to. 0x1B
  // starts terminal control sequences, which have no place in plain output.
  EXPECT_THAT(Scan("D:\\"), AllOf(HasSubstr("Vaccinate"), Not(HasSubstr("\x1B"))));
  EXPECT_EQ(machine.Get("D:\\Old Games\\chess master.exe"), infected);
  EXPECT_TRUE(machine.Exists("D:\\TEST.COM"));
  EXPECT_THAT(Report(), AllOf(HasSubstr("Infected      :        2"), Not(HasSubstr("Cleaned"))));

  TurnPromptsOff();
  // With prompts off the run prints nothing, so the changed files are the evidence: the program
  // gets its old bytes back, while the test file, which has no original to return to, is renamed
  // to .VOM.
  EXPECT_EQ(Scan("D:\\"), "");
  EXPECT_EQ(machine.Get("D:\\Old Games\\chess master.exe"), program);
  EXPECT_TRUE(machine.Exists("D:\\TEST.VOM"));
}

TEST_P(WithoutTerminal, ATemplateIsSkippedCuredOrConvertedAsTheSwitchesSay) {
  // The second value is what the report must say, or null where the document must stay as it was.
  // The folder is named after the switch without its slash: "/NOMACRO" + 1 gives C:\NOMACRO.
  const std::pair<const char*, const char*> cases[] = {{"/NOMACRO", nullptr},
                                                       {"/NOMEM", "Infected by Test.Macro virus."},
                                                       {"/FIXDOC", "Converted to Document."}};
  TurnPromptsOff();
  for (const auto& [option, reported] : cases) {
    // Each in a folder of its own: the integrity database passes over a file that it has seen.
    const std::string directory = std::string("C:\\") + (option + 1);
    machine.Put(directory + "\\LETTER.DOC", MacroSpecimen());
    EXPECT_EQ(machine.Run({machine.HostPath("C:\\KAVALON\\TARNBY.EXE"), directory, option}).exitCode, 0);
    // Holds in both directions: the document must differ from the specimen exactly when a report
    // line is expected.
    EXPECT_EQ(machine.Get(directory + "\\LETTER.DOC") != MacroSpecimen(), reported != nullptr) << option;
    if (reported == nullptr) continue;
    EXPECT_THAT(Report(), HasSubstr(reported));
  }
}

TEST_P(WithoutTerminal, AnImageIsOnlyReportedUntilPromptsAreOff) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("CHESS.EXE", infected);
  const auto firstSector = [&] { return ByteView(ReadHostFile(image.Path())).Array<SECTOR_SIZE>(0); };
  // Taken before the partition table is infected, as the measure for both scans: the first must
  // leave the sector different from it, the second must bring it back byte for byte.
  const Sector clean = firstSector();
  // Read after CHESS.EXE was put in, because the whole image is written back and would otherwise
  // lose that file.
  Bytes bytes = ReadHostFile(image.Path());
  InfectPartitionTable(bytes);
  WriteHostFile(image.Path(), bytes);
  Scan("D:\\");
  EXPECT_NE(firstSector(), clean);
  EXPECT_EQ(image.Get("CHESS.EXE"), infected);
  EXPECT_THAT(Report(), AllOf(HasSubstr("Test.Partition"), HasSubstr("Test.Append")));

  TurnPromptsOff();
  Scan("D:\\");
  EXPECT_EQ(firstSector(), clean);
  EXPECT_EQ(image.Get("CHESS.EXE"), program);
  EXPECT_EQ(image.Faults(), "");
}

// Runs the three tests above once for each package, six in all.
INSTANTIATE_TEST_SUITE_P(Editions, WithoutTerminal, testing::Values("package", "package-dos"));

}  // namespace
}  // namespace kavalon::tarnby
