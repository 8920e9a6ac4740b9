/*
 * Checks which files a scan picks up and how far down it goes. One test asks WildcardMatch alone;
 * the others put files on a made-up drive D:, call Scan(), and compare what was recorded in
 * visited, run, warning and LastReport(). Flags set in run while a scan is under way play the part
 * of the buttons.
 */
#include "tests/win_scanner/scan/scan_fixture.h"
#include "win_scanner/scan/file_selection.h"

namespace kavalon::mirrow {
namespace {

// "?" is an ordinary character here, and "*.*" asks for a real dot, so README fails it. An empty
// pattern does not match even an empty name, and "A*B" accepts a bare "A" though it refuses "AC".
TEST(FileSelection, OnlyTheStarIsSpecial) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.exe", "Game.EXE", true}, {"*", "README", true},     {"*.*", "README", false},
      {"*X", "AX", true},          {"*X", "AXB", false},      {"A*B", "A", true},
      {"A*B", "AC", false},        {"*AB*C", "XAB", true},    {"*A*C", "XA", false},
      {"**.BAK", "A.EXE", false},  {"A*", "A", true},         {"AB*B", "A", false},
      {"*.A*.B", "X.A.A.B", true}, {"?.COM", "A.COM", false}, {"", "", false},
      {"A.COM", "a.com", true}};
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(WildcardMatch(pattern, name), matches) << pattern << " " << name;
  }
}

// Through the database, and by the plain walk.
class Walker : public ScanFixture, public testing::WithParamInterface<const char*> {
 protected:
  Walker() { machine.AddFolderDrive('D', GetParam()); }

  void Put(std::initializer_list<const char*> files) {
    for (const char* file : files) machine.Put(std::string("D:\\") + file, program);
  }
};

INSTANTIATE_TEST_SUITE_P(Drives, Walker, testing::Values("", "remote"));

TEST_P(Walker, TakesBuiltInAndListedFilesUnlessTheyAreSkipped) {
  Put({"a.com.bak", "B.BIN", "C.TXT", "D.SYS", "E.EXE", ".hidden\\F.DOC", "TEMP\\G.COM", "TEMP\\SUB\\H.COM",
       "W\\I.OVL", "W\\J.DOT"});
  settings.includeFileSpecs = {"*.bin", "*.TXT"};
  // C.TXT shows that skipping beats listing. The entry d:\temp drops TEMP\G.COM but not
  // TEMP\SUB\H.COM, as it covers one directory and not those below it.
  settings.excludeFilePaths = {"*.TXT", "d:\\temp", "D:\\W\\*.OVL", "D:\\E.EXE"};
  Scan();
  EXPECT_THAT(visited, testing::UnorderedElementsAre("D:\\a.com.bak", "D:\\B.BIN", "D:\\.hidden\\F.DOC",
                                                     "D:\\TEMP\\SUB\\H.COM", "D:\\W\\J.DOT"));
  EXPECT_EQ(run.completionText, SCANNING_COMPLETED);
  EXPECT_EQ(machine.Exists("D:\\MIRROW.ORT"), *GetParam() == '\0');
}

TEST_P(Walker, AButtonActsOnTheDirectoryInHandAndNoOther) {
  Put({"A\\1.COM", "A\\2.COM", "A\\S\\3.COM", "B\\4.COM", "B\\S\\5.COM"});
  // The flag, the file at which it is set, and the files seen. skipFiles at 1 drops 2 but still
  // enters A\S, and B is untouched: 1345.
  const std::tuple<bool ScanRunState::*, char, std::string> cases[] = {
      {&ScanRunState::skipFiles, '1', "1345"},
      {&ScanRunState::skipFiles, '2', "12345"},
      {&ScanRunState::skipSubdirectories, '1', "1245"},
      {&ScanRunState::skipDirectory, '1', "145"},
      {&ScanRunState::skipDirectory, '2', "1245"},
      {&ScanRunState::skipDirectory, '3', "12345"},
      {&ScanRunState::cancel, '1', "1"}};
  for (const auto& one : cases) {
    std::string seen;
    beforeFile = [&](const std::string& path) {
      seen += FileNameOf(path).front();
      if (seen.back() == std::get<char>(one)) run.*std::get<0>(one) = true;
    };
    Scan();
    EXPECT_EQ(seen, std::get<std::string>(one));
  }
  // LastReport() belongs to the final case, so the cancel case has to stay last.
  EXPECT_THAT(LastReport(), HasSubstr(SCANNING_INTERRUPTED));
}

TEST_P(Walker, GoesAHundredLevelsDown) {
  std::string directory = "D:\\";
  // Of the levels 0 to 102, 0 to 100 are scanned, which is 101 files; Y\A.COM makes it 102.
  for (int level = 0; level <= 102; ++level, directory += "X\\") machine.Put(directory + "A.COM", program);
  Put({"Y\\A.COM"});
  Scan();
  EXPECT_EQ(run.totalFiles, 102);
  EXPECT_THAT(LastReport(), HasSubstr("\\X: Too deep below the start; not scanned."));
  EXPECT_THAT(LastReport(), testing::Not(HasSubstr("Unable to read")));
}

TEST_P(Walker, AScanThatCannotStartIsInterrupted) {
  machine.AddImageDrive('A', Bytes(1440 * 1024, 0x11));
  for (const char* start : {"A:\\", "D:\\MISSING", "Q:\\", ""}) {
    // Otherwise the warning from the previous start could satisfy the check.
    warning.clear();
    Scan(start);
    EXPECT_EQ(warning, "Couldn't start scanning. Scanning aborted");
    EXPECT_THAT(LastReport(), HasSubstr(SCANNING_INTERRUPTED));
  }
}

}  // namespace
}  // namespace kavalon::mirrow
