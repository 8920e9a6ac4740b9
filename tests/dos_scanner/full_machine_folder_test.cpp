// A machine folder with no room left before it has ever held an undo record: no cure can keep one, so none
// is made, and the scan says so once and calls no file corrupted. Nor can the DOS edition lock a drive's
// integrity database there, which it says, rather than blame another program.
#include <algorithm>

#include "base/text.h"
#include "tests/dos_scanner/integrity/integrity_fixture.h"
#include "tests/support/machine/full_folder.h"

namespace kavalon::tarnby {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view FRAME = "\xE2\x94\x82";  // │ in UTF-8

// The scan window's rows as the screen shows them: each row's text between the last two frames.
std::vector<std::string> ScanWindowRows(const std::string& screen) {
  std::vector<std::string> rows;
  for (const std::string_view row : Split(screen, '\n')) {
    const size_t end = row.rfind(FRAME);
    const size_t begin = end == std::string_view::npos ? end : row.rfind(FRAME, end - 1);
    if (begin != std::string_view::npos)
      rows.emplace_back(row.substr(begin + FRAME.size(), end - begin - FRAME.size()));
  }
  return rows;
}

// The line that begins a row of the scan window as it is shown over that row and the rows after it, each
// row cut at its last word and the rows joined by a blank: so it is the line itself only when the window
// broke it between words, and each further row is indented as the first.
std::string AsShown(const std::string& screen, std::string_view line) {
  const std::vector<std::string> rows = ScanWindowRows(screen);
  const size_t indent = line.find_first_not_of(' ');
  const std::string start(line.substr(0, line.find(' ', indent)));
  const auto first =
      std::find_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(start); });
  std::string shown;
  for (auto row = first; row != rows.end() && shown.size() < line.size(); ++row) {
    const std::string_view text = std::string_view(*row).substr(0, row->find_last_not_of(' ') + 1);
    if (row == first) {
      shown = text;
    } else if (text.starts_with(line.substr(0, indent)) && text.size() > indent && text[indent] != ' ') {
      shown += " " + std::string(text.substr(indent));
    } else {
      break;
    }
  }
  return shown;
}

class FullMachineFolder : public TarnbyTest, public testing::WithParamInterface<NoRoom> {};

TEST_P(FullMachineFolder, IsSaidOnceOnScreenAndInTheReportAndNoFileIsCured) {
  const char* const paths[] = {"D:\\ONE.COM", "D:\\TWO.COM"};
  for (const char* path : paths) machine.Put(path, infected);
  machine.PutText(INI, NO_PROMPTS);
  const std::string noRoom =
      "The undo record could not be written because the machine folder " + machine.Folder().string();
  EXPECT_TRUE(PassesInChild([&] {
    Faults();  // the machine as the run has it, made while there is room
    FillFolder(machine.Folder(), GetParam());
    // The scan's window as the second file's cure has failed, which wraps the long line.
    std::string screen;
    MemoryConsole& user = User();
    user.onPoll = [&] {
      if (user.Shows("TWO.COM") && user.Shows("Virus not removed")) screen = user.Text();
    };
    Run({"D:"});
    EXPECT_EQ(AsShown(screen, "  Error: " + noRoom + " is full."), "  Error: " + noRoom + " is full.")
        << screen;
    EXPECT_EQ(CountOf(screen, "Error:"), 1) << screen;
  }));
  const std::string report = Report();
  EXPECT_EQ(CountOf(report, noRoom), 1) << report;
  EXPECT_THAT(report, HasSubstr(" D:\\ONE.COM \r\n   Infected by Test.Append virus. \r\n   Error: " + noRoom +
                                " is full. \r\n   Virus not removed. \r\n"));
  EXPECT_THAT(report,
              HasSubstr(" D:\\TWO.COM \r\n   Infected by Test.Append virus. \r\n   Virus not removed."));
  EXPECT_THAT(report, Not(HasSubstr("corrupted")));
  EXPECT_THAT(report, Not(HasSubstr("Virus removed successfully.")));
  for (const char* path : paths) EXPECT_EQ(machine.Get(path), infected) << path;
}

INSTANTIATE_TEST_SUITE_P(, FullMachineFolder, testing::Values(NoRoom::INODES, NoRoom::BYTES), NameOfRoom);

class FullMachineFolderOfDosEdition : public IntegrityFixture {};

// A lock takes a file but no bytes, so only a folder out of files leaves the database without one.
TEST_F(FullMachineFolderOfDosEdition, LeavesTheDatabaseUnlockedAndSaysWhy) {
  machine.Put("D:\\A.COM", program);
  const std::string line = " Checksum file could not be locked because the machine folder " +
                           machine.Folder().string() + " is full...";
  EXPECT_TRUE(PassesInChild([&] {
    Faults();
    FillFolder(machine.Folder(), NoRoom::INODES);
    std::string screen;
    MemoryConsole& user = User();
    user.onPoll = [&] {
      if (screen.empty() && user.Shows("is full...")) screen = user.Text();
    };
    Scan();
    EXPECT_EQ(AsShown(screen, line), line) << screen;
    EXPECT_FALSE(machine.Exists("D:\\TARNBY.ORT"));
  }));
  const std::string report = Report();
  // Once for each drive: C: of the program's own directory, then D:.
  EXPECT_EQ(CountOf(report, line.substr(1)), 2) << report;
  EXPECT_THAT(report, Not(HasSubstr("in use by another program")));
}

}  // namespace
}  // namespace kavalon::tarnby
