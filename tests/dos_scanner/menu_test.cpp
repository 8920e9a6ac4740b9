/*
 * Plays scripted keys and clicks through the program's menus and then looks at what the settings
 * file holds. User() collects the script and Run() plays it, so a test sets up files, faults and
 * console before Run and checks files after it. Expect and Then act at their place in the script,
 * while the screen they look at is still up. One script runs on through a whole session: a
 * pull-down stays open behind its dialogs, so later keys depend on where earlier ones left off.
 */
#include "dos_scanner/settings/ini_file.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Menus : public TarnbyTest {
 protected:
  // From the Configure pull-down: saves, leaves, and reads the file back.
  DosScannerSettings RunAndSave() {
    // The Configure pull-down must be open when the script gets here. Enter then closes the
    // message and Esc leaves the program.
    User().ClickOn("Save configurations").Expect("successfully saved").Type("<Enter><Esc>");
    Run();
    // Taking the result from the file rather than from memory puts both the writing and the
    // reading of settings under test.
    return SettingsFromText(machine.GetText(INI));
  }
};

TEST_F(Menus, TheShippedSettingsAreTheDefaultsAsTheProgramWritesThem) {
  EXPECT_EQ(machine.GetText(INI), SettingsToText({}));
}

TEST_F(Menus, ScanOptionsAreStoredOnEnterAndDroppedOnEsc) {
  // Whatever the space changes must be gone after Esc. If it were kept, the stored settings would
  // differ from `expected` below.
  User().Type("<Right>s <Esc>");
  // "042" has to be stored as 42, so a leading zero does not make the number octal (that would be
  // 34).
  User().Type("s<Down> <Tab><Up><Tab><Down> <Tab>findings.txt<Tab>042<Enter>");
  // FINDINGS.TXT has 12 characters and tarnby.exe 10, so the two Dels clear what is left of the
  // old name. Ok is then clicked, yet FINDINGS.TXT is still expected: the new name is not taken.
  User().Type("s").ClickOn("FINDINGS.TXT").Type("tarnby.exe<Del><Del>").ClickOn("Ok");
  const DosScannerSettings expected = {.promptBeforeAction = false,
                                       .normalScanType = SCAN_TYPE_ALL,
                                       .scanIntervalAsRead = 1,
                                       .reportFileName = "FINDINGS.TXT",
                                       .maintainHistory = false,
                                       .reportFileSizeInKb = 42};
  EXPECT_EQ(RunAndSave(), expected);
}

TEST_F(Menus, ValuesTooLongForTheirFieldsSurviveTheDialog) {
  // The name has 14 characters, more than the 12 of an 8.3 name, and the size has four digits. The
  // dialog is accepted without an edit, so it must hand back the stored values and not what its
  // fields can show.
  machine.PutText(INI, "[Report]\nReportFileName=LONGREPORT.TXT\nReportFileSizeInKb=2000\n");
  User().Type("<Right>s<Enter>");
  const DosScannerSettings settings = RunAndSave();
  EXPECT_EQ(settings.reportFileName, "LONGREPORT.TXT");
  EXPECT_EQ(settings.reportFileSizeInKb, 2000);
}

TEST_F(Menus, ListsTakeOnlyWhatCanBeKeptAndCancelUndoesIt) {
  // 3 + 67 = 70 characters, a path that must still be taken whole.
  const std::string longest = "C:\\" + std::string(67, 'X');
  User()
      .Type("<Right>k<Tab>\\dos\\*.*<Enter>" + longest + "<Enter>*.ovl")
      .ClickOn("Add")
      .Expect("\\DOS\\*.*");
  // The Del removes *.OVL again. Of the three entries typed after it none may stay: the first
  // repeats \DOS\*.* in another case, the others contain a semicolon and a space.
  User().ClickOn("*.OVL").Type("<Del><Tab><Enter>\\Dos\\*.*<Enter>a;b<Enter>a b<Enter>").ClickOn("Ok");
  // Deletes in the reopened list, but leaves with Esc, so both paths must still be there at the
  // end.
  User().Type("k<Del><Del><Del><Esc>");
  User().Type("f<Tab>");
  // From a to k are eleven entries, one more than the ten the list is expected to hold.
  for (char last = 'a'; last <= 'k'; ++last) User().Type(std::string("*.") + last + "<Enter>");
  User().ClickOn("Ok");
  const DosScannerSettings settings = RunAndSave();
  EXPECT_THAT(settings.excludeFilePaths, ElementsAre("\\DOS\\*.*", longest));
  EXPECT_EQ(settings.includeFileSpecs.size(), 10U);
}

TEST_F(Menus, ANewIntervalCountsFromTheDayItIsSaved) {
  User().Type("<Right>d<Del><Tab>d:\\<Enter>").ClickOn("Enhanced").Type("<ShiftTab>7<Enter>");
  const DosScannerSettings settings = RunAndSave();
  EXPECT_THAT(settings.scheduledScanPaths, ElementsAre("D:\\"));
  EXPECT_EQ(settings.scheduledScanType, SCAN_TYPE_ALL);
  EXPECT_EQ(settings.scanInterval, 7);
  // The script types no date. The expected day is that of the machine's clock, so the test depends
  // on it standing at 1 January 1997.
  EXPECT_EQ(settings.scanDay, DateToDayNumber({1997, 1, 1}));
}

TEST_F(Menus, AFailedSaveSaysSoAndKeepsTheOldFile) {
  const Bytes before = machine.Get(INI);
  Faults().write.FailFrom(1);
  // The space changes a setting first. Without a change, a file that was overwritten after all
  // could look the same as the old one.
  User().Type("<Right>s <Enter>v").Expect("Error saving configuration!").Type("<Enter><Esc>");
  Run();
  EXPECT_EQ(machine.Get(INI), before);
}

TEST_F(Menus, TheDirectoryBrowserGoesDownAndUpAndNeverCutsAPath) {
  machine.PutText(INI, NO_PROMPTS);
  std::string deep = "D:\\TOP";
  // 6 + 9 * 9 = 87 characters, longer than a screen line of 80, so a path cut at the screen's
  // width would miss the file.
  for (int level = 0; level < 9; ++level) deep += "\\DIRECTOR";
  machine.Put(deep + "\\A.COM", infected);
  machine.MakeDirectory("D:\\ASIDE\\SUB");
  machine.AddFolderDrive('F', "remote");
  User().Type("r").Expect("C - Hard-disk").Expect("F - Remote").Type("d<Enter>");
  User().Type("<Enter>").Expect("Selected directory > D:\\ASIDE").Type("<Enter>").ClickOn("TOP");
  for (int level = 0; level < 9; ++level) User().Type("<Down><Enter>");
  User().Expect("Scanning completed.").Type("<Esc>");
  User().Type("rd<Enter><Enter> ").Expect("Scanning completed.").Type("<Esc><Esc>");
  Run({"/BW"});
  // The infected file sits only at the bottom of the long path, so finding it cured proves that
  // the scan got the path uncut.
  EXPECT_EQ(machine.Get(deep + "\\A.COM"), program);
  EXPECT_THAT(Report(), HasSubstr("All files in D:\\ASIDE "));
}

// Light and dark alone cannot tell the colour scheme's highlights apart, so the black-and-white one is used.
TEST_F(Menus, ATerminalWithoutColoursShowsTheBlackAndWhiteScheme) {
  static constexpr int REVERSED = 0x70;
  static constexpr int BRIGHT = 0x0F;
  MemoryConsole& user = User();
  user.showsColour = false;
  // The attributes are read inside Then because the pull-down is on the screen only at that point
  // of the script.
  user.Type("<Right>").Then([&user] {
    EXPECT_EQ(user.AttributeOf("Configure"), BRIGHT);
    EXPECT_EQ(user.AttributeOf("View"), REVERSED);
    EXPECT_EQ(user.AttributeOf("Scan and report"), REVERSED);
    EXPECT_EQ(user.AttributeOf("Save configurations"), NORMAL_ATTRIBUTE);
  });
  user.Type("<Esc>");
  Run();
}

TEST_F(Menus, EveryHelpButtonLeadsToItsOwnTopic) {
  // The order of the rows matters. <Right> moves on to the next pull-down, and the rows after it
  // rely on that one still being open.
  const std::pair<const char*, const char*> dialogs[] = {{"d", "ScanDrive"},
                                                         {"r<Enter>", "ScanDir"},
                                                         {"f", "ScanFile"},
                                                         {"<Right>s", "ScanOptions"},
                                                         {"d", "SetScheduledScan"},
                                                         {"f", "FileExtensions"},
                                                         {"k", "FilesExcluded"},
                                                         {"v", "SaveConfig"},
                                                         {"<Right>p", "FileOpenError"},
                                                         {"a", "AnyFile"}};
  // The menu bar is wiped first, since it has a Help of its own.
  for (const auto& [keys, topic] : dialogs) {
    MemoryConsole& user = User();
    // This runs only in Run, after the loop. The capture refers to the console itself, so it
    // outlives the loop's local name for it.
    user.Type(keys).Then([&user] { user.TheScreen().Fill({0, 1, 79, 1}, {}); });
    user.ClickOn("Help").Expect(topic).Type("<Esc><Esc>");
  }
  User().Type("<Right>a").Expect("The Kavalon project").Type("<Enter><Esc>");
  Run();
}

}  // namespace
}  // namespace kavalon::tarnby
