/*
 * Drives the viewers through a scripted user on a fake machine: text files, the scan report, the
 * monitor log and printed listings. Most tests put files on the disk, queue keystrokes and
 * expected screens on User(), and let Run() play them. The edition flag and the files that
 * InstallMonitor creates decide which menu entries exist, so they have to be set before Run().
 */
#include "dos_scanner/resident/monitor_settings.h"
#include "dos_scanner/viewers/monitor_log.h"
#include "dos_scanner/viewers/printer_listing.h"
#include "dos_scanner/viewers/text_lines.h"
#include "tests/support/tarnby/tarnby_test.h"
#include "textui/help/help.h"

namespace kavalon::tarnby {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

class Viewers : public TarnbyTest {
 protected:
  // Sends the text through a real file on the fake disk, because ReadViewerLines reads from an
  // open DosFile.
  std::vector<std::string> LinesOf(std::string_view text) {
    machine.PutText("D:\\TEXT", text);
    return ReadViewerLines(DosFile(machine.TheDos(), "D:\\TEXT", FileAccess::READ), 0);
  }

  // The other edition with its resident monitor, which logged one event on each of the first days of 1997.
  void InstallMonitor(int days) {
    windows95Edition = false;
    machine.PutText("C:\\KAVALON\\OSTREL.SYS", "");
    Bytes log;
    // The day doubles as the kind of event, so a range of dates picks known events: day 5 is kind
    // 5, formatting a disk. The day is stored as packed decimal without conversion, so days must
    // stay below 10.
    for (uint8_t day = 1; day <= days; ++day) {
      Append(log, Bytes{day, 'Y', 0x97, 0x19, day, 0x01});
      // Padding each record to its full size keeps the next one aligned; the time of day is left
      // zero.
      log.resize(day * DosMonitorLogRecord::SIZE);
    }
    // One stray byte follows the last record, so the log ends in an incomplete one. With days at 0
    // that byte is the whole file.
    log.push_back(1);
    machine.Put(DEFAULT_MONITOR_LOG, log);
  }
};

TEST_F(Viewers, FoldAndLimitTheirLines) {
  // An empty file, like an empty line, yields a single space and not an empty string.
  EXPECT_THAT(LinesOf(""), ElementsAre(" "));
  // Tabs, zero bytes, 0x1A and carriage returns each become one space, hence the two spaces after
  // "c". The s suffix keeps the literal from ending at its zero byte.
  EXPECT_THAT(LinesOf("a\tb\0c\x1A\r\n\nend"s), ElementsAre("a b c  ", " ", "end"));
  EXPECT_THAT(LinesOf(std::string(150, 'x')),
              ElementsAre(std::string(70, 'x'), std::string(70, 'x'), std::string(10, 'x')));
  // Reading stops at 199 lines.
  EXPECT_EQ(LinesOf(std::string(300, '\n')).size(), 199U);
  // There is also a limit by size: 5000 / 71 gives 70 lines, as if each full line of 70 characters
  // took one place more.
  EXPECT_EQ(LinesOf(std::string(9000, 'x')).size(), 5000U / 71);
}

TEST_F(Viewers, ShowEachFileOfTheMenu) {
  machine.PutText("C:\\CONFIG.SYS", "FILES=40\r\n\\DOS\\SETVER\r\n");
  // Thirty empty lines come before the text, so End has somewhere to go.
  machine.PutText("C:\\AUTOEXEC.BAT", std::string(30, '\n') + "the end");
  machine.PutText("D:\\READ.ME", "any file");
  User().Type("<Left><Left>").ClickOn("Config.Sys").Expect("\\DOS\\SETVER").Type("<Enter><Down>");
  User().Expect("> Line :    2").ClickOn("Ok");
  User().ClickOn("Autoexec").Type("<End>").Expect("the end").Type("<Tab><Enter>");
  // The a entry asks for a name, and the rest is typed into that prompt. Lower case and a drive
  // without a backslash still find D:\READ.ME.
  User().Type("ad:read.me<Enter>").Expect("any file").Type("<Esc>");
  // No report exists on this disk yet, so the f entry has to say so and return to the menu.
  User().Type("f").Expect("Unable to open file !").Type("<Enter><Esc>");
  Run();
}

TEST_F(Viewers, ThePreviousReportBeginsAtTheLastScan) {
  // This text stands in the report file before the scan, which must append to it and not replace
  // it.
  machine.PutText(REPORT, "\r\n long ago");
  MemoryConsole& user = User();
  // After the scan only its own part is shown. The f entry below shows the file from its
  // beginning, older text included.
  user.Type("dd<Enter><Enter>").Expect("Scanning type").Then([&] { EXPECT_FALSE(user.Shows("long ago")); });
  user.Type("<Esc><Left><Left>f").Expect("long ago").Type("<Esc><Esc>");
  Run();

  // Also when that scan was made by an earlier run, as a scheduled one always is.
  Run({"C:\\KAVALON"});
  User().Type("<Left><Left>p").Expect("Report for the scan done on").Expect("All files in C:\\KAVALON");
  User().Type("<Esc><Esc>");
  Run();
}

TEST_F(Viewers, OnlyTheDosEditionWithItsMonitorOffersTheLog) {
  // The monitor and its log are present in both passes, so only the edition can make the
  // difference.
  InstallMonitor(0);
  for (const bool edition : {true, false}) {
    windows95Edition = edition;
    MemoryConsole& user = User();
    // The lambda reads edition and user by reference, so Run() has to play the script before this
    // pass of the loop ends.
    user.Type("<Right>").Then([&] { EXPECT_EQ(user.Shows("Compatibility settings"), !edition); });
    user.Type("v").Expect("successfully saved").Type("<Enter>");
    user.Type("<Right>").Then([&] { EXPECT_EQ(user.Shows("controller log"), !edition); });
    // This entry exists in both editions, which shows that the log entry was looked for in the
    // right menu.
    user.Type("a").Expect("File name to view").Type("<Esc><Esc>");
    Run();
  }
}

TEST_F(Viewers, TheLogIsFilteredByDatesThatExist) {
  InstallMonitor(7);
  MemoryConsole& user = User();
  // 3102 fills in the 31st of February. After the message the dialog opens again instead of
  // closing.
  user.Type("<Left><Left>o3102<Enter>").Expect("Invalid - Day").Type("<Enter>").Expect("Report Date Range");
  // The range runs from January 4th to 5th. Exactly two events prove that both ends are included
  // and that days 3 and 6 are not.
  user.Type("0401<Tab>05<Enter>").Expect("Writing to partition table.").Expect("Formatting disk.");
  user.Then([&] { EXPECT_EQ(CountOf(user.Text(), "Event"), 2); }).Type("<Esc>");
  user.Type("o")
      .ClickOn("Full")
      .Expect("Behaving like a virus.")
      .Type("<End>")
      .Expect("Modifying an executable");
  user.Type("<Esc><Esc>");
  Run();
  // The file the listing was written to must be gone once the viewer closes.
  EXPECT_FALSE(machine.Exists("C:\\KAVALON\\TARNBY.TMP"));
}

TEST_F(Viewers, TheLogIsPagedWhenItsFileCannotBeWritten) {
  InstallMonitor(7);
  // With each write failing from the first on, the listing cannot go into a file, and the log has
  // to appear directly on the screen, page by page.
  Faults().write.FailFrom(1);
  User()
      .Type("<Left><Left>o")
      .ClickOn("Full")
      .Expect("Behaving like a virus.")
      .Expect("Press any key to view more");
  // The last page has a prompt of its own, and its key leads back to the menu, where Esc then
  // leaves.
  User()
      .Type(" ")
      .Expect("Modifying an executable")
      .Expect("Press any key to return to Menu...")
      .Type(" <Esc>");
  Run();
}

TEST_F(Viewers, ATopicOrAFileIsPrintedInPagesOfTheLengthAskedFor) {
  TextUi ui(User(), clock);
  OpenHelpFile(ui, machine.TheDos(), "C:\\KAVALON\\TARNBY.HLP");
  int linesPerPage = DEFAULT_LINES_PER_PAGE;
  // Both callbacks share linesPerPage: the dialog sets it, and the listing reads it by reference
  // afterwards. The second listing below uses the same value.
  const HelpPrinter printer = {
      [&](std::string_view label, int value) { return PageSettingDialog(ui, 8, 18, label, value); },
      [&](std::string_view title, const auto& lines) {
        WriteListing(machine.TheMachine(), linesPerPage, title, lines);
      }};
  User().Expect("Number of lines per page : 58").Type("01<Enter>");
  PrintHelpTopic(ui, "Overview", linesPerPage, printer);
  // The offset 8 passed below is the length of "skipped" with its newline, so printing starts at
  // "1". The bell character after it must come out as a dot.
  machine.PutText("D:\\TEXT", "skipped\n1\a\n2\n3");
  WriteListing(machine.TheMachine(), linesPerPage, "Text", machine.TheDos(), "D:\\TEXT", 8);

  const std::string printed = ReadHostText(machine.Folder() / "printer.txt");
  EXPECT_THAT(printed, HasSubstr("\r\n       Tarnby finds the viruses"));
  // 38 spaces centre the four letters of the title in 80 columns: (80 - 4) / 2.
  const std::string indent(38, ' ');
  // The title ends in a carriage return without a line feed, so the underscores are printed over
  // the same line and underline it. The page number closes the page, and the title opens the next
  // one.
  EXPECT_THAT(printed,
              HasSubstr(indent + "Text\r" + indent + "____\n\r\n       1.\r\n       2\r\n\r\n\r\n\r\n" +
                        std::string(37, ' ') + "(   1 )\r\n\r\n" + indent + "Text"));
}

}  // namespace
}  // namespace kavalon::tarnby
