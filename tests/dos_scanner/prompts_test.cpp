/*
 * Calls the scanner's prompts directly instead of going through the menus, with the report and the
 * tools built by hand. The user's answers are scripted before each call and used up inside it, so
 * no Run is needed.
 */
#include "dos_scanner/scan/scan_tools.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

// Members are built in the order they are declared, and the later ones take the earlier: the
// report needs settings and paths, and the tools need the console and the report. Keep that order.
class Prompts : public TarnbyTest {
 protected:
  TextUi ui{User(), clock};
  const DosScannerSettings settings;
  const PackagePaths paths = {.reportDirectory = "C:\\KAVALON"};
  ReportFile report{Faults(), settings, paths, machine.Folder()};
  ScanTools tools{machine.TheMachine(), Faults(), ui, report, NoGuard()};
};

TEST_F(Prompts, ABoxThatCannotBeShownIsANo) {
  machine.Put("C:\\A.COM", program);
  // Without memory no window can open, so nobody can be asked. Both prompts must then answer no
  // and leave the file where it is.
  ui.windows.freeMemory = 0;
  EXPECT_FALSE(tools.prompts.AskVaccinate("A.COM", "Infected"));
  EXPECT_FALSE(tools.prompts.HandleOverwrittenFile("A.COM"));
  EXPECT_TRUE(machine.Exists("C:\\A.COM"));
}

TEST_F(Prompts, ANamedFindingIsPutInItsOwnWords) {
  tools.scan.scanFileName = "A.DOC";
  tools.macro.isDocument = true;
  const struct {
    bool fixDocuments, suspicious, cure;
    const char *question, *button, *virusName;
  } cases[] = {
      {false, false, true, "Infected by Named virus.", "Vaccinate", "Named"},
      {true, false, true, "Is a template, convert it to document?", "Convert", " "},
      {true, false, false, "Is a template!", "Ok", " "},
      {false, true, true, "Do you want to remove suspicious macros?", "Remove", "Suspicious Macros"},
      {false, true, false, "Found suspicious macros!", "Ok", "Suspicious Macros"},
  };
  report.OpenWorkingReport();
  for (const auto& c : cases) {
    tools.engineSettings = {.cureViruses = c.cure, .fixDocuments = c.fixDocuments};
    tools.macro.macroScanState = c.suspicious;
    User().Expect("C:\\A.DOC").Expect(c.question).Expect(c.button).Type("<Enter>");
    // Enter is pressed in each case, but where nothing can be cured the box only informs, and the
    // answer must be false.
    EXPECT_EQ(tools.prompts.ConfirmNamedCure("Named"), c.cure) << c.question;
    EXPECT_EQ(tools.scan.currentVirusName, c.virusName);
  }
  report.FinishReport();
  // Five prompts leave three findings: the suspicious macros add no line. The file's name is
  // written once, above the first.
  EXPECT_EQ(Report(),
            "\r\n C:\\A.DOC \r\n   Infected by Named virus. \r\n   is a template \r\n   is a template ");
}

}  // namespace
}  // namespace kavalon::tarnby
