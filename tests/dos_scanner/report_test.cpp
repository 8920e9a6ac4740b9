#include "dos_scanner/report/report_file.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class ReportFileTest : public TarnbyTest {
 protected:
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
  for (const auto& [name, backup] :
       {std::pair{"REPORT.DOC", "D:\\REPORT.BAK"}, {"PLAIN", "D:\\PLAIN.BAK"}, {"ITS.BAK", "D:\\ITS.OLD"}}) {
    settings.reportFileName = name;
    ReportFile report(Faults(), settings, paths);
    WritePart(report, "first");
    EXPECT_EQ(report.PreviousReportStart(), 2);
    const size_t length = machine.Get(report.GetReportPath()).size();
    WritePart(report, "second");
    EXPECT_EQ(report.PreviousReportStart(), length + 2);

    WritePart(report, std::string(700, '3'));
    EXPECT_EQ(report.PreviousReportStart(), 2);
    EXPECT_THAT(machine.GetText(backup), AllOf(HasSubstr("\r\n first "), HasSubstr("second")));
    EXPECT_THAT(machine.GetText(report.GetReportPath()), AllOf(HasSubstr("333"), Not(HasSubstr("second"))));
  }
}

TEST_F(ReportFileTest, WithoutHistoryOnlyANewPartReplacesIt) {
  settings.maintainHistory = false;
  ReportFile report(Faults(), settings, paths);
  WritePart(report, "first");
  WritePart(report, "second");
  report.OpenWorkingReport();
  report.FinishReport();
  report.OpenWorkingReport();
  report.ReportPrintf("100%s more");
  report.FinishReport();
  EXPECT_EQ(Everything(), machine.GetText("D:\\REPORT.DOC"));
  EXPECT_THAT(Everything(), AllOf(Not(HasSubstr("first")), HasSubstr(" second \r\n 100%s more ")));
}

TEST_F(ReportFileTest, NoFailureLosesEitherPart) {
  settings.reportFileSizeInKb = 0;
  for (const bool writable : {true, false}) {
    ForEachNthFailure([&](int failing) {
      ReportFile report(Faults(), settings, paths);
      const std::string tag = std::to_string(failing) + (writable ? "w" : "r");
      WritePart(report, "old" + tag);
      report.OpenWorkingReport();
      report.WriteReportTitle({1997, 1, 1});
      report.ReportPrintf("new" + tag);
      Faults().rename.FailAt(failing, writable ? 1 : 99);
      if (!writable) Faults().write.FailFrom(1);
      report.FinishReport();
      EXPECT_THAT(Everything(), AllOf(HasSubstr("old" + tag), HasSubstr("new" + tag)));
      const bool struck = Faults().rename.HasStruck();
      Faults().rename.Clear();
      Faults().write.Clear();
      return struck;
    });
  }
}

TEST_F(ReportFileTest, GoesBesideTheProgramWhenItsDirectoryCannotBeWritten) {
  machine.AddFolderDrive('D', "readonly");
  ReportFile report(Faults(), settings, paths);
  WritePart(report, "finding");
  EXPECT_THAT(Report(), HasSubstr("finding"));
  EXPECT_EQ(report.GetReportPath(), REPORT);
}

}  // namespace
}  // namespace kavalon::tarnby
