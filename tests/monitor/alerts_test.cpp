/*
 * Shows alerts on a console held in memory, whose script supplies the keys and can look at the
 * screen while an alert waits. The tests compare the drawn box, the breaking of the text, the
 * answers to keys, and the line printed to the error stream when nobody can be asked.
 */
#include "monitor/alerts/alerts.h"

#include <gmock/gmock.h>

#include <sstream>

#include "tests/support/console/memory_console.h"

namespace kavalon::ostrel {
namespace {

class AlertsTest : public testing::Test {
 protected:
  // The screen as it was while the alert waited.
  Screen Picture(std::string_view text, AlertButtonMode mode) {
    Screen picture;
    // The script has to be ready before the alert is shown, since that call returns only once it
    // is answered. The picture is copied first, and then the c ends the wait.
    console.Then([&] { picture = console.TheScreen(); }).Type("c");
    alerts.ShowMonitorAlert(text, mode);
    return picture;
  }

  MemoryConsole console;
  std::ostringstream errors;
  MessageScreen screen{console, errors};
  Alerts alerts{screen};
};

TEST_F(AlertsTest, DrawsACentredBoxThatIsWideEnoughForItsButtons) {
  const Screen picture = Picture("C:\\GAME.EXE\nInfected by Moth Virus.", ALERT_THREE_BUTTONS);
  const char* const rows[] = {
      "              ╓─────────┤ Kavalon - Ostrel ver. 6.0. ├──────────╖",
      "              ║                                                 ║",
      "              ║                   C:\\GAME.EXE                   ║",
      "              ║             Infected by Moth Virus.             ║",
      "              ║                                                 ║",
      "              ║      Clean       Deny Access      Ignore        ║",
      "              ║                                                 ║",
      "              ╙─────────────────────────────────────────────────╜",
  };
  int row = 8;
  for (const char* expected : rows) EXPECT_EQ(picture.RowText(row++), expected);

  // At takes the column and then the row. The frame is at column 14, and 19 blanks follow it in
  // the row of the file name, so that text begins at 14 + 1 + 19 = 34.
  EXPECT_EQ(picture.At(14, 8).attribute, 0x1F);   // frame
  EXPECT_EQ(picture.At(34, 10).attribute, 0x1B);  // text
  EXPECT_EQ(picture.At(21, 13).attribute, 0x3F);  // the C of Clean
  EXPECT_EQ(picture.At(22, 13).attribute, 0x30);
  EXPECT_EQ(picture.At(30, 13).attribute, 0x11);  // between two buttons
  EXPECT_EQ(console.releases, 1);
}

TEST_F(AlertsTest, BreaksTheTextIntoAtMostTenLines) {
  // Letters without a space are cut where a line is full. Empty lines are dropped, a line holding
  // a space is kept, and whatever follows the tenth line is left out.
  const std::pair<std::string, int> cases[] = {
      {std::string(500, 'x'), 9},
      {std::string(60, 'x') + "\nx", 2},
      {"\nx\n\n\nx", 2},
      {"x\n \nx", 3},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12", 10},
  };
  for (const auto& [text, lines] : cases) {
    const Screen picture = Picture(text, ALERT_TWO_BUTTONS);
    int height = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) height += !picture.RowText(row).empty();
    // The six further rows are two of frame, three blank and one of buttons. Blank rows count
    // because the frame's sides make them non-empty.
    EXPECT_EQ(height, lines + 6) << picture.Text();
  }
}

TEST_F(AlertsTest, OnlyTheLetterOfAButtonAnswers) {
  const std::tuple<AlertButtonMode, const char*, AlertAnswer> cases[] = {
      {ALERT_THREE_BUTTONS, "<Enter><Esc>xC", ANSWER_CLEAN},
      {ALERT_THREE_BUTTONS, "d", ANSWER_DENY_ACCESS},
      {ALERT_TWO_BUTTONS, "dDi", ANSWER_IGNORE},
      {ALERT_NO_BUTTONS, "x", ANSWER_NONE},
  };
  for (const auto& [mode, keys, answer] : cases) {
    // The i was typed before the alert appeared and must be discarded, or the first case would
    // answer Ignore instead of Clean.
    console.TypeAhead("i").Type(keys);
    const AlertOutcome outcome = alerts.ShowMonitorAlert("Text", mode);
    EXPECT_EQ(outcome.alertAnswer, answer) << keys;
    EXPECT_FALSE(outcome.unattended);
    // All keys must have been used, which shows that none of the earlier ones answered.
    EXPECT_TRUE(console.ScriptDone()) << keys;
  }
}

TEST_F(AlertsTest, WithNobodyToAskItIsPrintedAndNeverAnsweredClean) {
  // The terminal is there, but the script has no key left to give.
  EXPECT_EQ(alerts.ShowMonitorAlert("Terminal lost", ALERT_TWO_BUTTONS).alertAnswer, ANSWER_IGNORE);
  console.hasTerminal = false;
  // Control bytes in a name are printed as their code page 437 pictures, so they do not act on the
  // terminal, and the line break becomes a space.
  EXPECT_EQ(alerts.ShowMonitorAlert("C:\\\x1B\t.COM\nInfected", ALERT_THREE_BUTTONS).alertAnswer,
            ANSWER_DENY_ACCESS);
  EXPECT_EQ(errors.str(),
            "Ostrel: Terminal lost (No terminal to ask on: Ignore.)\n"
            "Ostrel: C:\\←○.COM Infected (No terminal to ask on: Deny Access.)\n");
}

}  // namespace
}  // namespace kavalon::ostrel
