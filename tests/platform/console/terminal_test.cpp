/*
 * Runs the sample dialog in a real terminal under tmux and drives it with keys, clicks, resizes
 * and signals. The fixture waits until the dialog is drawn, the test acts on it, and ExpectEnd
 * usually closes by checking the exit code, the printed line and that the terminal is as it was.
 * The last two tests do without the fixture: one starts terminals in a locale without UTF-8, the
 * other runs the program with no terminal at all.
 */
#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/format.h"
#include "tests/support/console/tmux_terminal.h"
#include "tests/support/machine/child_process.h"

namespace kavalon {
namespace {

using testing::HasSubstr;
using testing::Not;

class Terminal : public testing::Test {
 protected:
  // Input sent before the dialog is drawn could be lost, so each test starts only once this text
  // shows. A failure here skips the test's body.
  void SetUp() override { ASSERT_TRUE(terminal.WaitFor("Ins - Off")); }

  // Waits for the end before it looks at the screen. The text from before the dialog must be back
  // and the dialog's title gone; empty last words match anything.
  void ExpectEnd(int exitCode, std::string_view lastWords) {
    EXPECT_EQ(terminal.WaitForExit(), exitCode);
    EXPECT_TRUE(terminal.IsRestored());
    EXPECT_THAT(terminal.Text(),
                AllOf(HasSubstr("before the dialog"), HasSubstr(lastWords), Not(HasSubstr("Sample"))));
  }

  TmuxTerminal terminal{{.command = {SAMPLE_DIALOG}}};
};

TEST_F(Terminal, TakesAPastedPathKeysAndClicks) {
  // The two \x7f delete the two x's, and the field turns the rest into capitals. Tab then goes to
  // the options, Down to Report, and Space checks it.
  terminal.Type("d:\\games\\old\\xx\x7f\x7f*.exe");
  terminal.Press({"Tab", "Down", "Space"});
  ASSERT_TRUE(terminal.WaitFor("[✓] Report"));
  terminal.ClickOn("Cure");
  terminal.ClickOn("Ok");
  ExpectEnd(0, "accepted [D:\\GAMES\\OLD\\*.EXE] cure=1 report=1");
}

TEST_F(Terminal, TellsALoneEscFromASequence) {
  // After AC, the cursor goes left and Insert turns inserting on, so B lands before C. The two
  // sequences that follow must leave no characters in the field.
  terminal.Type("AC\033[D\033[2~B\033[99;5~\033OP");
  ASSERT_TRUE(terminal.WaitFor("Path: ABC"));
  terminal.Press({"Escape"});
  ExpectEnd(0, "cancelled [ABC]");
}

TEST_F(Terminal, ShowsANoticeWhileTooSmallAndCentresTheScreenWhenLarger) {
  terminal.Resize(80, 24);
  ASSERT_TRUE(terminal.WaitFor("Please enlarge it to 80x25."));
  terminal.Resize(100, 35);
  // The 80 columns are centred in 100, which leaves 10 on the left; the window starts 10 columns
  // further in, so 20 blanks precede its corner.
  ASSERT_TRUE(terminal.WaitFor(std::string(20, ' ') + "┌─"));
  terminal.ClickOn("Cancel");
  ExpectEnd(0, "cancelled");
}

TEST_F(Terminal, IsPutBackAfterCtrlC) {
  terminal.Press({"C-c"});
  ExpectEnd(0, "interrupted");
}

TEST_F(Terminal, IsPutBackAfterExit) {
  terminal.ClickOn("Abort");
  ExpectEnd(3, "");
}

TEST_F(Terminal, IsGivenBackWhileTheProgramIsStoppedAndTakenAgain) {
  terminal.Signal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitFor("before the dialog"));
  const auto isStopped = [&] {
    std::string state;
    std::getline(std::ifstream(Format("/proc/%d/stat", terminal.ProcessId())), state);
    // In this file the state letter follows the program's name, which stands in parentheses; T
    // means stopped.
    return state.find(") T ") != std::string::npos;
  };
  // Going on before the program has stopped would let SIGCONT cancel the stop, and nothing would
  // be tested.
  ASSERT_TRUE(terminal.WaitUntil(isStopped, "the program to stop"));
  terminal.Signal(SIGCONT);
  terminal.ClickOn("Cure");
  terminal.Press({"Enter"});
  ExpectEnd(0, "cure=1");
}

class TerminalSignal : public Terminal, public testing::WithParamInterface<int> {};

TEST_P(TerminalSignal, PutsTheTerminalBack) {
  // SIGTERM and SIGHUP end the dialog like an interrupt, with exit code 0. The others kill the
  // program, which shows as 128 plus the signal: 134 for SIGABRT.
  const bool isFatal = GetParam() != SIGTERM && GetParam() != SIGHUP;
  terminal.Signal(GetParam());
  ExpectEnd(isFatal ? 128 + GetParam() : 0, isFatal ? "" : "interrupted");
}

INSTANTIATE_TEST_SUITE_P(All, TerminalSignal, testing::Values(SIGTERM, SIGHUP, SIGABRT, SIGQUIT));

TEST_F(Terminal, WaitsWithoutUsingTheProcessor) {
  const auto nanosecondsRun = [&] {
    // Stays -1 if the file cannot be opened, since a stream that has failed leaves the variable
    // alone. The caller skips the test on that.
    int64_t time = -1;
    std::ifstream(Format("/proc/%d/schedstat", terminal.ProcessId())) >> time;
    return time;
  };
  const int64_t before = nanosecondsRun();
  if (before < 0) GTEST_SKIP() << "This kernel keeps no scheduler statistics.";
  constexpr std::chrono::nanoseconds OBSERVED = std::chrono::seconds(1);
  std::this_thread::sleep_for(OBSERVED);
  // Allows a hundredth of the time observed, 10 ms in one second, which a loop that keeps polling
  // would exceed.
  EXPECT_LT(nanosecondsRun() - before, OBSERVED.count() / 100);
}

// Where the locale's character set is not UTF-8, not a byte of UTF-8 is sent: the frames come from the
// terminal's own line-drawing set, or from ASCII where its description gives it none.
TEST(TerminalWithoutUtf8, DrawsWithItsOwnLinesElseInAscii) {
  // \016 switches to the terminal's second character set, in which l is the upper left corner and
  // q a horizontal line.
  const std::pair<std::string, std::string> cases[] = {{"screen", "\016lqqq"}, {"sun", "+---"}};
  for (const auto& [name, frame] : cases) {
    TmuxTerminal terminal{{.command = {SAMPLE_DIALOG}, .environment = {"LC_ALL=C", "TERM=" + name}}};
    ASSERT_TRUE(terminal.WaitFor("Ins - Off"));
    terminal.Press({"Tab", "Space"});
    ASSERT_TRUE(terminal.WaitFor("[x] Cure")) << name;
    const std::string screen = terminal.TextWithEscapes();
    EXPECT_THAT(screen, HasSubstr(frame)) << name;
    // Where char is signed, a byte above 0x7F is negative, so this finds any byte of a UTF-8
    // sequence.
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](char c) { return c >= 0; })) << name;
    terminal.Press({"Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0);
    EXPECT_THAT(terminal.Text(), HasSubstr("accepted [] cure=1 report=0")) << name;
  }
}

TEST(NoTerminal, PrintsTheScreenAndAnswersEsc) {
  // The two Enters waiting in the input must not accept the dialog: without a terminal it ends as
  // cancelled, and no escape sequence is printed.
  const std::string output = RunTool({.arguments = {SAMPLE_DIALOG}, .input = "\r\r"});
  EXPECT_THAT(output, AllOf(HasSubstr("[ ] Report"), HasSubstr("cancelled"), Not(HasSubstr("\033"))));
}

}  // namespace
}  // namespace kavalon
