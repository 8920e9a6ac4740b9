#include "dos_scanner/scan/scan_tools.h"
#include "tests/support/tarnby/tarnby_test.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon::tarnby {
namespace {

using testing::HasSubstr;
using Prompts = TarnbyTest;

TEST_F(Prompts, ANamedFindingIsPutInItsOwnWords) {
  TextUi ui(User(), clock);
  const DosScannerSettings settings;
  const PackagePaths paths = {.reportDirectory = "C:\\KAVALON"};
  ReportFile report(Faults(), settings, paths);
  ScanTools tools(machine.TheMachine(), Faults(), ui, report, NoGuard());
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
    EXPECT_EQ(tools.prompts.ConfirmNamedCure("Named"), c.cure) << c.question;
    EXPECT_EQ(tools.scan.currentVirusName, c.virusName);
  }
  report.FinishReport();
  EXPECT_EQ(Report(),
            "\r\n C:\\A.DOC \r\n   Infected by Named virus. \r\n   is a template \r\n   is a template ");
}

TEST_F(Prompts, AnEncryptedDiskIsDecryptedOnYesAlone) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  image.Put("GAME.COM", program);
  Bytes bytes = ReadHostFile(image.Path());
  InfectWithOneHalf(bytes, {.heads = 16, .sectorsPerTrack = 63}, 10, 12);
  WriteHostFile(image.Path(), bytes);
  User().Type("<Enter>").Expect("Hard disk decryption statistics").ClickOn("No!");
  Run({"D:"});
  EXPECT_TRUE(ReadHostFile(image.Path()) == bytes);

  User().Type("<Enter>").Expect("Do you want start decryption now?").Type("<Enter>");
  Run({"D:"});
  EXPECT_THAT(Report(), HasSubstr("Decryption successful."));
}

}  // namespace
}  // namespace kavalon::tarnby
