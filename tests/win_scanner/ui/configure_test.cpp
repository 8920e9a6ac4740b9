/*
 * Works the settings sheet as a user would and then looks at the INI files. Start(), Command(),
 * Save() and user.At() line up steps that are played once RunAndExit() runs the program, so an
 * expectation on a file belongs after that call. What is typed on the pages is taken over by OK
 * and reaches the files through Save().
 */
#include "base/text.h"
#include "tests/win_scanner/ui/mirrow_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Configuring = MirrowTest;

TEST_F(Configuring, WhatIsSavedIsBackAtTheNextStart) {
  Start();
  Command(ID_TOOL_CONFIGURE_REPORT);
  user.At(SHEET, [](const Window& sheet) {
    sheet.Click(IDC_SCAN_WITH_PAUSE);
    sheet.Click(IDC_ENHANCED_SCANNING);
    // The leading blank goes and the name is stored in upper case. In the size below, the x is not
    // taken, so "2x50" becomes 250.
    sheet.Type(IDC_REPORT_NAME, " my scans.log");
    sheet.Type(IDC_REPORT_SIZE, "2x50");
    sheet.SelectTab("Files/Dirs to Skip");
    // Ж and the 0x1A character are dropped and their neighbours kept, which leaves the two blanks
    // expected after the restart.
    sheet.Type(IDC_NEW_ENTRY, "C:\\Café Ж\x1A Noir");
    sheet.Click(IDC_ADD);
    sheet.SelectTab("Online Scanning");
    sheet.Click(IDC_ONLINE_DENY_ACCESS);
    sheet.Type(IDC_ONLINE_REPORT_SIZE, "7");
    sheet.Click(IDOK);
  });
  Save();
  RunAndExit();

  Start();
  Command(ID_CONFIGURE_ONLINE);
  // This command opens the sheet with the online page in front, so its controls are read without
  // choosing a tab first.
  user.At(SHEET, [](const Window& sheet) {
    EXPECT_TRUE(sheet.IsChecked(IDC_ONLINE_DENY_ACCESS) && sheet.IsChecked(IDC_ONLINE_PROMPT));
    EXPECT_EQ(sheet.Text(IDC_ONLINE_REPORT_SIZE), "7");
    sheet.SelectTab("Files/Dirs to Skip");
    EXPECT_THAT(sheet.Rows(IDC_FILES_TO_SKIP), ElementsAre("C:\\Café  Noir"));
    sheet.SelectTab("Scan/Report");
    EXPECT_TRUE(sheet.IsChecked(IDC_VACCINATE) && sheet.IsChecked(IDC_ENHANCED_SCANNING));
    EXPECT_FALSE(sheet.IsChecked(IDC_SCAN_WITH_PAUSE));
    EXPECT_EQ(sheet.Text(IDC_REPORT_NAME), "MY SCANS.LOG");
    EXPECT_EQ(sheet.Text(IDC_REPORT_SIZE), "250");
    sheet.Click(IDCANCEL);
  });
  RunAndExit();
}

TEST_F(Configuring, APageThatRefusesAValueStoresNothing) {
  // Each case also changes an option on the page that holds the refused value. Had the page stored
  // its options before checking the field, the files compared at the end would differ.
  const struct {
    CommandId page;
    ControlId option, field;
    const char *typed, *caption, *text;
  } cases[] = {
      {ID_CONFIGURE_REPORT, IDC_VACCINATE, IDC_REPORT_SIZE, "1000", "Limit Error",
       "Report file size limit is invalid\nValid range is between 1 and 999"},
      {ID_CONFIGURE_REPORT, IDC_VACCINATE, IDC_REPORT_NAME, " ", "FileName Error",
       "Report file name is invalid"},
      {ID_CONFIGURE_REPORT, IDC_MAINTAIN_HISTORY, IDC_REPORT_NAME, "c:\\kavalon\\report.log",
       "File name error", "The report file names for MIRROW and OSTREL\ncan't be same"},
      {ID_CONFIGURE_ONLINE, IDC_ONLINE_PROMPT, IDC_ONLINE_REPORT_SIZE, "0", "Limit error",
       "Ostrel report file size limit is invalid\nValid range is between 1 and 999"},
      {ID_CONFIGURE_ONLINE, IDC_ONLINE_PROMPT, IDC_ONLINE_REPORT_NAME, "", "File name error",
       "Ostrel report file name is invalid"},
      {ID_CONFIGURE_ONLINE, IDC_ONLINE_DENY_ACCESS, IDC_ONLINE_REPORT_NAME, "C:\\NO\\A.LOG",
       "File name error", "Ostrel scan report file name is invalid"},
  };
  const auto savedSettings = [this] { return machine.GetText(MIRROW_INI) + machine.GetText(OSTREL_INI); };
  // Read at once, before the program has run, unlike the text in before.
  const std::string shipped = machine.GetText(MIRROW_INI);
  std::string before;
  Start();
  Save();
  // Reading the files is itself a step, as a direct call here would come before the first Save()
  // has been played.
  user.At(FRAME, [&](const Window&) { before = savedSettings(); });
  for (const auto& refusal : cases) {
    Command(refusal.page);
    user.At(SHEET, [&](const Window& sheet) {
      sheet.Click(refusal.option);
      sheet.Type(refusal.field, refusal.typed);
      // OK is pressed after moving to another page, so a bad value has to be caught although its
      // page is no longer in front.
      sheet.SelectTab("Files to Scan");
      sheet.Click(IDOK);
    });
    user.Dismiss(refusal.caption, refusal.text);
    // The refusal leaves the sheet open with the typed text still in its field.
    user.At(SHEET, [&](const Window& sheet) {
      EXPECT_EQ(sheet.Text(refusal.field), refusal.typed);
      sheet.Click(IDCANCEL);
    });
  }
  Save();
  RunAndExit();
  EXPECT_EQ(savedSettings(), before);
  // Saving unchanged settings may alter the case of the shipped file but nothing else.
  EXPECT_EQ(ToUpper(machine.GetText(MIRROW_INI)), ToUpper(shipped));
}

// Each name has to be accepted while the stored one of the other report still points to a missing
// directory; otherwise neither could be put right first.
TEST_F(Configuring, TwoReportsWhoseDirectoryIsGoneCanBeMoved) {
  machine.PutText(MIRROW_INI, "[Report]\r\nReportFileName = C:\\GONE\\A.LOG\r\n");
  machine.PutText(OSTREL_INI, "[Report]\r\nReportFileName = C:\\GONE\\B.LOG\r\n");
  Start();
  Command(ID_CONFIGURE_REPORT);
  user.At(SHEET, [](const Window& sheet) {
    sheet.Type(IDC_REPORT_NAME, "A.LOG");
    // The page lets 2 pass, since its range starts at 1, but the scan report is stored with no
    // less than 5.
    sheet.Type(IDC_REPORT_SIZE, "2");
    sheet.SelectTab("Online Scanning");
    sheet.Type(IDC_ONLINE_REPORT_NAME, "B.LOG");
    sheet.Click(IDOK);
  });
  Save();
  RunAndExit();
  EXPECT_THAT(machine.GetText(MIRROW_INI), HasSubstr("= A.LOG\r\n   SizeLimitInKB = 5\r\n"));
  EXPECT_THAT(machine.GetText(OSTREL_INI), HasSubstr("= B.LOG\r\n"));
}

TEST_F(Configuring, WithoutAReportItsNameAndSizeAreNeitherCheckedNorStored) {
  Start();
  Command(ID_CONFIGURE_REPORT);
  user.At(SHEET, [](const Window& sheet) {
    sheet.Type(IDC_REPORT_NAME, "");
    sheet.Click(IDC_GENERATE_REPORT);
    // With the report switched off the field takes no typing and keeps its 100. The name was
    // emptied while the field was still open, and that must not be stored either.
    sheet.Type(IDC_REPORT_SIZE, "0");
    EXPECT_EQ(sheet.Text(IDC_REPORT_SIZE), "100");
    EXPECT_FALSE(sheet.IsEnabled(IDC_MAINTAIN_HISTORY));
    sheet.Press(Qt::Key_Return);
  });
  Save();
  RunAndExit();
  EXPECT_THAT(machine.GetText(MIRROW_INI), AllOf(HasSubstr("GenerateReport = No"), HasSubstr("MIRROW.LOG")));
}

TEST_F(Configuring, ListsChangeAtOnceAndHoldEachEntryOnce) {
  Start();
  Command(ID_CONFIGURE_FILES);
  user.At(SHEET, [](const Window& sheet) {
    // Delete on a list that is still empty must do nothing.
    sheet.Click(IDC_DELETE);
    for (const char* entry : {"*.SYS", "*.bin", "*.sys"}) {
      sheet.Type(IDC_NEW_ENTRY, entry);
      sheet.Click(IDC_ADD);
    }
    // Enter in the field adds as its button does, and the sheet stays.
    sheet.Type(IDC_NEW_ENTRY, "*.DRV");
    sheet.Press(IDC_NEW_ENTRY, Qt::Key_Return);
    // "*.sys" repeats "*.SYS" apart from case, so the first spelling stays. The rows are sorted
    // without regard to case.
    EXPECT_THAT(sheet.Rows(IDC_FILES_TO_SCAN), ElementsAre("*.bin", "*.DRV", "*.SYS"));
    sheet.Select(IDC_FILES_TO_SCAN, "*.bin");
    sheet.Click(IDC_DELETE);
    sheet.Click(IDHELP);
  });
  ExpectHelp("Files to scan");
  // Elsewhere Enter is the default button's.
  user.At(SHEET, [](const Window& sheet) { sheet.Press(IDC_FILES_TO_SCAN, Qt::Key_Return); });
  Save();
  RunAndExit();
  // The file keeps the order of adding, not the sorted order on screen: *.SYS came before *.DRV,
  // and *.bin was deleted.
  EXPECT_THAT(machine.GetText(MIRROW_INI),
              HasSubstr("[Extentions]\r\n   IncludeFileSpec = *.SYS\r\n   IncludeFileSpec = *.DRV\r\n\r\n"));
}

TEST_F(Configuring, AReadOnlyFileIsReportedAndTheOtherStillSaved) {
  ASSERT_TRUE(machine.TheDos().SetAttributes(MIRROW_INI, ATTRIBUTE_READ_ONLY));
  Start();
  Command(ID_TOOL_SAVE_CONFIGURATIONS);
  user.Dismiss("Error while saving", "Unable to save configurations");
  RunAndExit();
  // A save writes the report name in upper case, as the shipped file does not, so its absence
  // shows that MIRROW.INI was left alone.
  EXPECT_THAT(machine.GetText(MIRROW_INI), Not(HasSubstr("MIRROW.LOG")));
  EXPECT_THAT(machine.GetText(OSTREL_INI), HasSubstr("Operation = Cure"));
}

}  // namespace
}  // namespace kavalon::mirrow
