/*
 * Checks how LoadViewedText turns the bytes of a file into rows, and which outcome it gives when
 * it cannot show the whole file. View writes each content to a file and loads it through
 * FaultyDos, so a test can make a chosen read fail.
 */
#include "win_scanner/viewer/viewed_text.h"

#include <gmock/gmock.h>

#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon::mirrow {
namespace {

using namespace std::string_literals;
using enum ViewedText::Outcome;

class Viewer : public testing::Test {
 protected:
  ViewedText View(const std::string& contents) {
    machine.PutText("FILE.TXT", contents);
    return LoadViewedText(dos, "FILE.TXT");
  }

  TempMachine machine;
  FaultyDos dos{machine.TheDos()};
};

TEST_F(Viewer, ShowsOnlyPlainText) {
  // An empty line becomes a row of one space. A zero byte or a lone carriage return hides the rest
  // of its line, 0x1A ends the text, and a row breaks after 254 characters.
  const struct {
    std::string contents;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {}},
      {"\r\none\r\n\ntwo", {" ", "one", " ", "two"}},
      {"a\xFF\xFF:\t\x1B[2J\x7F\n", {"a  :\t [2J "}},
      {"seen\0hidden\n\0hidden\nseen\rhidden\n"s, {"seen", "seen"}},
      {"before\x1A after\n", {"before"}},
      {std::string(254, 'a') + "rest\n", {std::string(254, 'a'), "rest"}},
  };
  for (const auto& file : cases) {
    const ViewedText text = View(file.contents);
    EXPECT_EQ(text.outcome, WHOLE);
    EXPECT_EQ(text.rows, file.rows);
  }
}

TEST_F(Viewer, StopsAtItsLimits) {
  std::string report;
  for (int line = 1; line <= 1200; ++line) report += "\r\nLine number " + std::to_string(line) + "\r\n";
  const ViewedText text = View(report);
  EXPECT_EQ(text.outcome, TOO_MANY_LINES);
  // Each report line brings an empty row before it, so 1000 lines make 2000 rows.
  EXPECT_EQ(text.rows.size(), 2000U);
  EXPECT_EQ(text.rows.back(), "Line number 1000");

  EXPECT_EQ(View(std::string(40000, '\n')).outcome, TOO_MANY_ROWS);
}

TEST_F(Viewer, NeverPassesPartOfAFileOffAsAllOfIt) {
  // The first read succeeds, so some text has already been loaded when the second one fails.
  dos.read.FailAt(2);
  EXPECT_EQ(View(std::string(20000, 'a')).outcome, CANNOT_READ);
}

}  // namespace
}  // namespace kavalon::mirrow
