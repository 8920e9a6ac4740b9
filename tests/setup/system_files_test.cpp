/*
 * Checks how setup edits SYSTEM.INI and AUTOEXEC, first as plain functions from text to text and
 * then through whole runs that install and remove. The constants spell out the inserted lines for
 * drive D:, and both halves build their expected texts from them. The whole runs also cover when a
 * file is edited at all, its attributes and its backups.
 */
#include "setup/system/text_edits.h"
#include "tests/setup/setup_fixture.h"

namespace kavalon::setup {
namespace {

// Drives count from A as 0.
constexpr int DRIVE_D = 3;
const std::string DEVICE = "DEVICE=D:\\KAVALON\\OSTREL.VXD\r\n";
const std::string ECHO = "@Echo off\r\n";
const std::string TOP = ECHO +
                        "D:\\Kavalon\\Tarnby.Exe   /AUTO \r\n"
                        "Rem *--* Above two lines were inserted by Kavalon Install *--*.\r\n";
const std::string OWN_PATH = "\r\npath=D:\\Kavalon\r\n";

TEST(SystemIni, GetsTheDeviceLineUnderItsSectionAndNowhereElse) {
  // The section's name stands 99 characters into a comment here, so a search that splits long
  // lines into pieces would take it for a heading.
  const std::string longLine = ";" + std::string(98, '-') + "[386Enh]\n";
  EXPECT_EQ(WithMonitorLine(longLine + " [ 386enh ]\nx=1", DRIVE_D),
            longLine + " [ 386enh ]\n" + DEVICE + "x=1");
  // 0x1A ends a text for DOS. The heading has no line end of its own, so it gets one, and the
  // device line must go before the mark to be read.
  EXPECT_EQ(WithMonitorLine("[386Enh]\x1Atail", DRIVE_D), "[386Enh]\r\n" + DEVICE + "\x1Atail");
  EXPECT_EQ(WithMonitorLine(longLine, DRIVE_D), std::nullopt);

  // Neither a line that is commented out nor the same line for drive C: is the one for D:.
  const std::string others = ";" + DEVICE + "device=c:\\kavalon\\ostrel.vxd\n";
  const std::string spaced = " device = d:\\kavalon\\ostrel.vxd \n";
  EXPECT_FALSE(HasMonitorLine(others, DRIVE_D));
  EXPECT_TRUE(HasMonitorLine(others + spaced, DRIVE_D));
  // Takes out every line for D:, whatever its case and spacing, and leaves the others byte for
  // byte.
  EXPECT_EQ(WithoutMonitorLine(spaced + others + DEVICE, DRIVE_D), others);
}

TEST(Autoexec, KeepsTheUsersPathAndAddsThePackageToIt) {
  const std::string longPath = "PATH " + std::string(300, 'X');
  // An existing path is extended and its line rewritten in upper case, so "  set path=c:\dos"
  // becomes "  SET PATH=C:\DOS;D:\Kavalon". One that already names the package's directory stays
  // as it is, even with another drive. A bare PATH, PATHEXT and PATHFIND are no paths to extend,
  // so a line of its own is added at the end, but before an end mark.
  const std::pair<std::string, std::string> cases[] = {
      {"", OWN_PATH},
      {"PATH C:\\DOS \r\nwin", "PATH C:\\DOS;D:\\Kavalon\r\nwin"},
      {"  set path=c:\\dos\n", "  SET PATH=C:\\DOS;D:\\Kavalon\r\n"},
      {"@path c:\\dos", "@PATH C:\\DOS;D:\\Kavalon\r\n"},
      {"path c:\\kavalon\r\n", "path c:\\kavalon\r\n"},
      {longPath + "\r\n", longPath + ";D:\\Kavalon\r\n"},
      {"PATH\r\nSET PATHEXT=x\r\nPATHFIND /q", "PATH\r\nSET PATHEXT=x\r\nPATHFIND /q" + OWN_PATH},
      {"c:\\old\\Ostrel.com\r\nmouse\r\n\x1A", "mouse\r\n" + OWN_PATH + "\x1A"},
  };
  for (const auto& [text, edited] : cases) EXPECT_EQ(WithScannerLines(text, DRIVE_D), TOP + edited);
}

TEST(Autoexec, LosesOnlyTheLinesThatWereAdded) {
  // The user's own path and remark name the package too, yet must survive the removal.
  const std::string users = "PATH=D:\\KAVALON;C:\\DOS\r\nrem D:\\KAVALON\\TARNBY.EXE\r\nx\r\n";
  EXPECT_FALSE(HasScannerLine(users));
  // The echo line and the empty line before the added path stay behind.
  EXPECT_EQ(WithoutScannerLines(TOP + users + OWN_PATH, DRIVE_D), ECHO + users + "\r\n");
}

using SystemFiles = SetupTest;

TEST_F(SystemFiles, AutoexecIsEditedBesideAPreviousDosOnlyAndKeepsItsAttributes) {
  constexpr FileAttributes GUARDED = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN;
  machine.AddFolderDrive('D');
  desktop.drive = DRIVE_D;
  Dos& dos = machine.TheDos();
  machine.PutText("C:\\AUTOEXEC.DOS", "mouse\r\n");
  dos.SetAttributes("C:\\AUTOEXEC.DOS", GUARDED);
  dos.SetAttributes("C:\\WINDOWS\\SYSTEM.INI", GUARDED);
  const auto expectAfter = [&](const char* commandLine, const std::string& text) {
    EXPECT_EQ(RunSetup(commandLine), 0);
    EXPECT_EQ(machine.GetText("C:\\AUTOEXEC.DOS"), text);
    EXPECT_EQ(dos.Status("C:\\AUTOEXEC.DOS").value().attributes, GUARDED);
  };
  // Neither CONFIG.DOS nor COMMAND.DOS exists yet, so the file is left alone.
  expectAfter("/ENVONLY", "mouse\r\n");

  machine.PutText("C:\\COMMAND.DOS", "");
  dos.SetAttributes("C:\\COMMAND.DOS", GUARDED | ATTRIBUTE_SYSTEM);
  // The second run finds its lines in place and must not add them again.
  for (int run = 0; run < 2; ++run) expectAfter("/ENVONLY", TOP + "mouse\r\n" + OWN_PATH);
  EXPECT_EQ(machine.GetText("C:\\WINDOWS\\SYSTEM.INI"), "[386Enh]\r\n" + DEVICE);
  expectAfter("/DEINSTALL", ECHO + "mouse\r\n\r\n");
  // .OLD holds the text right before the latest edit, .~~~ the one from before the package came.
  EXPECT_EQ(machine.GetText("C:\\AUTOEXEC.OLD"), TOP + "mouse\r\n" + OWN_PATH);
  EXPECT_EQ(machine.GetText("C:\\AUTOEXEC.~~~"), "mouse\r\n");
}

TEST_F(SystemFiles, AMissingAutoexecIsMadeAndAMissingSystemIniIsNot) {
  machine.AddFolderDrive('D');
  desktop.drive = DRIVE_D;
  machine.PutText("C:\\CONFIG.DOS", "");
  machine.TheDos().Delete("C:\\WINDOWS\\SYSTEM.INI");
  // The missing SYSTEM.INI makes the run fail, but AUTOEXEC is still written.
  EXPECT_EQ(RunSetup("/ENVONLY"), 1);
  EXPECT_THAT(desktop.boxes,
              testing::Contains("Installation Status: Unable to open C:\\WINDOWS\\system.ini!"));
  EXPECT_EQ(machine.GetText("C:\\AUTOEXEC.DOS"), TOP + OWN_PATH);
}

}  // namespace
}  // namespace kavalon::setup
