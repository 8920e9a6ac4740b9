/*
 * Checks how the findings of a run get into the report file. A part is first written to a working
 * file of its own, and FinishReport merges it into the report, which may grow, become the backup
 * or be replaced, depending on the settings. When merging fails the part must survive in some
 * file, and RecoverWorkingReports later adds what ended runs left behind. Many checks therefore
 * look at the whole report directory and not just at the report.
 */
#include "dos_scanner/report/report_file.h"
#include "platform/machine/claim.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class ReportFileTest : public TarnbyTest {
 protected:
  // Writes a complete part, from opening to merging. The mark and the title make it a new one,
  // which matters when no history is kept.
  static void WritePart(ReportFile& report, std::string_view line) {
    report.OpenWorkingReport();
    report.MarkPreviousReportStart();
    report.WriteReportTitle({1997, 1, 1});
    report.ReportPrintf(line);
    report.FinishReport();
  }

  // What every file of the directory holds.
  std::string Everything() {
    std::string text;
    // The files come in no particular order, so a comparison with the whole text works only when a
    // single file is left.
    for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath("D:\\"))) {
      text += ReadHostText(entry.path());
    }
    return text;
  }

  DosScannerSettings settings;
  const PackagePaths paths = {.programDirectory = "C:\\KAVALON", .reportDirectory = "D:\\"};
};

TEST_F(ReportFileTest, GrowsUpToItsLimitAndThenBecomesTheBackup) {
  settings.reportFileSizeInKb = 1;
  // The backup takes the extension BAK, also for a name without one. A report that is itself
  // called .BAK needs OLD, or the two would share a name.
  for (const auto& [name, backup] :
       {std::pair{"REPORT.DOC", "D:\\REPORT.BAK"}, {"PLAIN", "D:\\PLAIN.BAK"}, {"ITS.BAK", "D:\\ITS.OLD"}}) {
    settings.reportFileName = name;
    ReportFile report(Faults(), settings, paths, machine.Folder());
    WritePart(report, "first");
    // A part begins with a line break, so its start lies 2 bytes in, or 2 bytes behind the old
    // length when it is appended.
    EXPECT_EQ(report.PreviousReportStart(), 2);
    const size_t length = machine.Get(report.GetReportPath()).size();
    WritePart(report, "second");
    EXPECT_EQ(report.PreviousReportStart(), length + 2);

    // Together with the two parts before it this passes the limit of 1 KB, so those move to the
    // backup and this part starts a new file.
    WritePart(report, std::string(700, '3'));
    EXPECT_EQ(report.PreviousReportStart(), 2);
    EXPECT_THAT(machine.GetText(backup), AllOf(HasSubstr("\r\n first "), HasSubstr("second")));
    EXPECT_THAT(machine.GetText(report.GetReportPath()), AllOf(HasSubstr("333"), Not(HasSubstr("second"))));
  }
}

TEST_F(ReportFileTest, WithoutHistoryOnlyANewPartReplacesIt) {
  settings.maintainHistory = false;
  ReportFile report(Faults(), settings, paths, machine.Folder());
  WritePart(report, "first");
  WritePart(report, "second");
  // An empty part must not replace what is there. The next one has neither mark nor title, so it
  // is added behind "second".
  report.OpenWorkingReport();
  report.FinishReport();
  report.OpenWorkingReport();
  // The text must come out as it is: %s is not treated as a format here.
  report.ReportPrintf("100%s more");
  report.FinishReport();
  EXPECT_EQ(Everything(), machine.GetText("D:\\REPORT.DOC"));
  EXPECT_THAT(Everything(), AllOf(Not(HasSubstr("first")), HasSubstr(" second \r\n 100%s more ")));
}

TEST_F(ReportFileTest, NoFailureLosesEitherPart) {
  // With no room at all the old report has to make way each time, which brings the renames into
  // play.
  settings.reportFileSizeInKb = 0;
  for (const bool writable : {true, false}) {
    ForEachNthFailure([&](int failing) {
      ReportFile report(Faults(), settings, paths, machine.Folder());
      // A tag for each round keeps text left over from an earlier one from satisfying the check.
      const std::string tag = std::to_string(failing) + (writable ? "w" : "r");
      WritePart(report, "old" + tag);
      report.OpenWorkingReport();
      report.WriteReportTitle({1997, 1, 1});
      report.ReportPrintf("new" + tag);
      // One failing rename while writing still works, or a long row of them while each write fails
      // too. The old part is already stored by now.
      Faults().rename.FailAt(failing, writable ? 1 : 99);
      if (!writable) Faults().write.FailFrom(1);
      report.FinishReport();
      EXPECT_THAT(Everything(), AllOf(HasSubstr("old" + tag), HasSubstr("new" + tag)));
      // Has to be asked before Clear. It tells whether this round still had a rename to fail.
      const bool struck = Faults().rename.HasStruck();
      Faults().rename.Clear();
      Faults().write.Clear();
      return struck;
    });
  }
}

TEST_F(ReportFileTest, GoesBesideTheProgramWhenItsDirectoryCannotBeWritten) {
  machine.AddFolderDrive('D', "readonly");
  ReportFile report(Faults(), settings, paths, machine.Folder());
  WritePart(report, "finding");
  EXPECT_THAT(Report(), HasSubstr("finding"));
  EXPECT_EQ(report.GetReportPath(), REPORT);
}

TEST_F(ReportFileTest, WhatRunsThatAreOverLeftIsAddedInTheirOrderAndRemoved) {
  // Sets the file's time back, because the parts are to be added by age. Below, KV00002 is older
  // than KV00001 and must come first although its number is higher.
  const auto leave = [&](const char* path, const char* text, int minutesAgo) {
    machine.PutText(path, text);
    const auto host = machine.HostPath(path);
    std::filesystem::last_write_time(
        host, std::filesystem::last_write_time(host) - std::chrono::minutes(minutesAgo));
  };
  leave("D:\\KV00001.TMP", "\r\n second ", 20);
  leave("D:\\KV00002.TMP", "\r\n first ", 30);
  leave("D:\\KV00003.TMP", "\r\n still running ", 40);
  // An empty file leaves neither text nor a note in the report, but is still removed.
  leave("D:\\KV00004.TMP", "", 50);
  leave("C:\\KAVALON\\KV00005.TMP", "\r\n beside the program ", 60);
  // A run that ended while it could not merge its part.
  machine.MakeDirectory("D:\\REPORT.DOC");
  {
    ReportFile report(Faults(), settings, paths, machine.Folder());
    WritePart(report, "unmerged");
  }
  std::filesystem::remove(machine.HostPath("D:\\REPORT.DOC"));

  // Stands for a run that still owns its file. The claim must be held during the recovery; it
  // alone spares the file, which is older than others that are merged.
  const Claim running = Claim::Take(machine.Folder(), "working report D:\\KV00003.TMP");
  ASSERT_TRUE(running);
  ReportFile(Faults(), settings, paths, machine.Folder()).RecoverWorkingReports();
  const std::string cutOff = " The run was cut off here, before it could finish its report. ";
  const std::string report = machine.GetText("D:\\REPORT.DOC");
  EXPECT_THAT(report, HasSubstr("first \r\n" + cutOff + "\r\n second \r\n" + cutOff));
  EXPECT_THAT(report, Not(HasSubstr("still running")));
  EXPECT_EQ(CountOf(report, "unmerged"), 1);
  // Only the parts "first" and "second" were cut off. "unmerged" was finished before it was left,
  // so it gets no such note.
  EXPECT_EQ(CountOf(report, "cut off"), 2);
  // A part left beside the program goes into a report in that same directory.
  EXPECT_EQ(machine.GetText("C:\\KAVALON\\REPORT.DOC"), "\r\n beside the program \r\n" + cutOff);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath("D:\\"))) {
    left.push_back(entry.path().filename());
  }
  EXPECT_THAT(left, testing::UnorderedElementsAre("REPORT.DOC", "KV00003.TMP"));
  EXPECT_FALSE(machine.Exists("C:\\KAVALON\\KV00005.TMP"));
}

}  // namespace
}  // namespace kavalon::tarnby
