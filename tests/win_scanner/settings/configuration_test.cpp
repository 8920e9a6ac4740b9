/*
 * Checks how the settings of the scanner and the monitor travel between their two INI files and a
 * Configuration, which report names are accepted, and how the start directory is taken from the
 * command line. The fixture puts text on a temporary machine and loads it, or writes settings and
 * compares the resulting text. File access goes through a FaultyDos, so a test can make a chosen
 * call fail and look at what is left on the drive.
 */
#include "win_scanner/settings/configuration.h"

#include <gmock/gmock.h>

#include "platform/dos/directory_walk.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"
#include "win_scanner/settings/command_line.h"

namespace kavalon::mirrow {
namespace {

using testing::ElementsAre;
using testing::Optional;

constexpr const char* MIRROW_INI = "E:\\KAVALON\\MIRROW.INI";
constexpr const char* OSTREL_INI = "E:\\KAVALON\\OSTREL.INI";

// The package is on E:, so that a path which stays on C: shows.
class SettingsFiles : public testing::Test {
 protected:
  // Static because it runs while the members are still being initialized. It needs only the
  // machine, and has drive and directory in place before dos wraps the result.
  static Dos& Install(TempMachine& target) {
    target.AddFolderDrive('E');
    target.MakeDirectory("E:\\KAVALON");
    return target.TheDos(NameStyle::LONG);
  }

  // The constructor fills in the defaults and the readers then overwrite what their files set.
  // Tests that put only MIRROW.INI in place depend on this working without OSTREL.INI.
  Configuration Load() {
    Configuration loaded(package.paths);
    ReadOstrelIni(package, loaded.online);
    ReadMirrowIni(package, loaded);
    return loaded;
  }

  ScanSettings ReadScan(const std::string& text) {
    machine.PutText(MIRROW_INI, text);
    return Load().scan;
  }

  // The order of these members matters: dos wraps the machine and package refers to dos, so each
  // must be built after the one it uses.
  TempMachine machine;
  FaultyDos dos{Install(machine)};
  Package package{dos, PackagePaths("E:\\KAVALON\\MIRROW.EXE")};
};

TEST_F(SettingsFiles, ANameEndsAtANul) {
  using namespace std::string_literals;
  // The s suffix keeps the text behind the NULs; as a plain literal it would end at the first one.
  // The report name is empty before its NUL, so the default takes its place, and "*.A\0B" is cut
  // to "*.A".
  const ScanSettings scan =
      ReadScan("[Report]\nReportFileName =\0X\n[Extentions]\nIncludeFileSpec = *.A\0B\n"s);
  EXPECT_EQ(scan.reportFileName, package.paths.DefaultScanReport());
  EXPECT_EQ(scan.includeFileSpecs, SettingsList{"*.A"});
}

TEST_F(SettingsFiles, AreWrittenInTheFormThatTheMonitorReads) {
  Configuration settings(package.paths);
  settings.scan.scanWithPause = false;
  settings.scan.includeFileSpecs = {"*.sys", "*.BIN"};
  settings.online.operation = OnlineOperation::DENY_ACCESS;
  ASSERT_TRUE(WriteMirrowIni(package, settings.scan));
  ASSERT_TRUE(WriteOstrelIni(package, settings.online));

  // The comparison is byte for byte: indentation, CRLF line ends, the order and case of the list
  // entries, and the [Exceptions] heading even though its list is empty.
  EXPECT_EQ(
      machine.GetText(MIRROW_INI),
      "[Vaccination]\r\n   Vaccinate = Yes\r\n   ScanWithPause = No\r\n   NormalScanType = Modified\r\n\r\n"
      "[Report]\r\n   GenerateReport = Yes\r\n   MaintainHistory = Yes\r\n"
      "   ReportFileName = E:\\KAVALON\\Mirrow.LOG\r\n   SizeLimitInKB = 100\r\n\r\n"
      "[Extentions]\r\n   IncludeFileSpec = *.sys\r\n   IncludeFileSpec = *.BIN\r\n\r\n[Exceptions]\r\n");
  EXPECT_EQ(machine.GetText(OSTREL_INI),
            "[OnLine]\r\n   Prompt = Yes\r\n   Operation = DenyAccess\r\n\r\n[Report]\r\n   GenerateReport = "
            "Yes\r\n"
            "   ReportFileName = E:\\KAVALON\\Report.LOG\r\n   ReportFileSizeInKB = 100\r\n\r\n");
}

TEST_F(SettingsFiles, GiveBackLongTextsAndBlanksWhole) {
  // Values that a careless reader would shorten or trim: a report path of 195 characters, an empty
  // entry, blanks at either end, and the characters =, ; and [ inside an entry.
  const ScanSettings scan{
      .vaccinate = false,
      .normalScanType = ScanType::ALL_FILES,
      .maintainHistory = false,
      .reportFileName = "E:\\MY LOGS\\" + std::string(180, 'R') + ".LOG",
      .sizeLimitInKb = 999,
      .includeFileSpecs = {"", " leading", "trailing ", "a=b;[c]"},
      .excludeFilePaths = {"C:\\My Dir\\Caf\xE9", std::string(MAX_LIST_ENTRY_LENGTH, 'x')}};
  const OnlineSettings online{OnlineOperation::DENY_ACCESS, false, false, "ON LINE.LOG", 1};
  ASSERT_TRUE(WriteMirrowIni(package, scan) && WriteOstrelIni(package, online));
  const std::string written = machine.GetText(MIRROW_INI) + machine.GetText(OSTREL_INI);

  const Configuration loaded = Load();
  EXPECT_EQ(loaded.scan.includeFileSpecs, scan.includeFileSpecs);
  // Writing the loaded settings again and comparing both texts covers the settings that have no
  // expectation of their own.
  ASSERT_TRUE(WriteMirrowIni(package, loaded.scan) && WriteOstrelIni(package, loaded.online));
  EXPECT_EQ(machine.GetText(MIRROW_INI) + machine.GetText(OSTREL_INI), written);
}

TEST_F(SettingsFiles, ReportNamesMoveToTheProgramsDriveOnlyWhenTheyHaveOne) {
  // "read" is the setting after loading, "path" is what ReportPath makes of it. "c:scan.log" has a
  // drive but no root, so it becomes E:SCAN.LOG and lands in the program's directory; "\scan.log"
  // gets no drive until it is resolved.
  const struct {
    const char *written, *read, *path;
  } cases[] = {
      {"d:\\logs\\scan.log", "E:\\LOGS\\SCAN.LOG", "E:\\LOGS\\SCAN.LOG"},
      {"scan.log", "SCAN.LOG", "E:\\KAVALON\\SCAN.LOG"},
      {"\\scan.log", "\\SCAN.LOG", "E:\\SCAN.LOG"},
      {"c:scan.log", "E:SCAN.LOG", "E:\\KAVALON\\SCAN.LOG"},
      {"", "E:\\KAVALON\\Mirrow.LOG", "E:\\KAVALON\\Mirrow.LOG"},
  };
  for (const auto& name : cases) {
    const std::string read =
        ReadScan(std::string("[Report]\nReportFileName = ") + name.written).reportFileName;
    EXPECT_EQ(read, name.read);
    EXPECT_EQ(package.paths.ReportPath(read), name.path);
  }
}

TEST_F(SettingsFiles, SizesAreKeptWithinTheirBounds) {
  // The scan report is held to 5..999 and the online report to 1..999. Leading digits count, so
  // "70kb" is 70; "abc" has none and ends at the lower bound; a number too big for an int ends at
  // 999.
  const struct {
    std::string written;
    int scan, online;
  } cases[] = {{"2", 5, 2}, {"0", 5, 1}, {"abc", 5, 1}, {"70kb", 70, 70}, {"99999999999", 999, 999}};
  for (const auto& size : cases) {
    machine.PutText(OSTREL_INI, "[Report]\r\nReportFileSizeInKB=" + size.written + "\r\n");
    EXPECT_EQ(ReadScan("[Report]\r\nSizeLimitInKB=" + size.written).sizeLimitInKb, size.scan);
    EXPECT_EQ(Load().online.reportFileSizeInKb, size.online);
  }
}

TEST_F(SettingsFiles, AHandEditedFileSetsOnlyWhatMakesSense) {
  // A key counts only in its own section, so GenerateReport before the first heading and
  // MaintainHistory under [ vaccination ] change nothing. "Vaccinate = 1" reads as No, the unknown
  // type "some" leaves the earlier "all" standing, and the text stops at the 0x1A byte, which cuts
  // the last path to C:\MY DIR\.
  const ScanSettings scan = ReadScan(
      "GenerateReport=No\nrubbish\n[ vaccination ]\nVaccinate = 1\nscan with pause\t= true\n"
      "NormalScanType=all\nNormalScanType=some\nMaintainHistory=No\n[Unknown]\nGenerateReport=No\n"
      "[OnLine]\nOperation = Deny Access\n[Exceptions]\nExcludeFilePath=C:\\MY DIR\\\x1A junk");
  EXPECT_FALSE(scan.vaccinate);
  EXPECT_TRUE(scan.scanWithPause && scan.generateReport && scan.maintainHistory);
  EXPECT_EQ(scan.normalScanType, ScanType::ALL_FILES);
  EXPECT_THAT(scan.excludeFilePaths, ElementsAre("C:\\MY DIR\\"));
  // There is no OSTREL.INI here; the value agrees with the [OnLine] section inside MIRROW.INI,
  // written with a blank in its name.
  EXPECT_EQ(Load().online.operation, OnlineOperation::DENY_ACCESS);
}

TEST_F(SettingsFiles, AFailedSaveIsReportedAndLeavesTheOldFile) {
  ScanSettings changed;
  changed.vaccinate = false;
  // Makes the nth call of one kind fail during a save. The result tells ForEachFailingCall whether
  // that call was reached at all.
  const auto attempt = [&](Fault FaultyDos::*call, int nth) {
    machine.PutText(MIRROW_INI, "old");
    (dos.*call).FailAt(nth);
    const bool saved = WriteMirrowIni(package, changed);
    // Asked before the fault is cleared, and cleared before the checks, because these list and
    // delete through the same dos.
    const bool struck = (dos.*call).HasStruck();
    (dos.*call).Clear();
    // Removing the old copy and giving back the attributes come once the new settings are in place.
    EXPECT_EQ(saved, !struck || call == &FaultyDos::remove || call == &FaultyDos::setAttributes);
    EXPECT_EQ(machine.GetText(MIRROW_INI) == "old", !saved);
    std::vector<std::string> others = ListDirectory(dos, "E:\\KAVALON\\*.*")->files;
    // Takes the settings file itself out of the list, so that what remains in others is leftovers.
    EXPECT_EQ(std::erase(others, "MIRROW.INI"), 1);
    // Only the old copy, set aside under a name of its own, may outlive a removal that failed.
    EXPECT_LE(others.size(), struck && call == &FaultyDos::remove ? 1 : 0);
    // The next attempt must start from a directory that holds nothing but MIRROW.INI, or its count
    // would include these.
    for (const std::string& other : others) dos.Delete("E:\\KAVALON\\" + other);
    return struck;
  };
  ForEachFailingCall({&FaultyDos::open, &FaultyDos::write, &FaultyDos::rename, &FaultyDos::remove,
                      &FaultyDos::setAttributes, &FaultyDos::cut},
                     attempt);
  EXPECT_FALSE(Load().scan.vaccinate);
}

TEST_F(SettingsFiles, AReportNameMustBeWritableItsOwnAndReadBack) {
  using enum ReportOwner;
  const std::string same = "The report file names for MIRROW and OSTREL\ncan't be same";
  // An empty fault means the name is accepted. Names are compared after they are resolved, so
  // "a.log" equals E:\Kavalon\A.LOG. The other name is not itself checked: E:\NOWHERE\B.LOG passes
  // there but is refused as the owner's. A semicolon is refused for OSTREL alone.
  const struct {
    ReportOwner owner;
    std::string name, otherName, fault;
  } cases[] = {
      {MIRROW, "a.log", "b.log", ""},
      {MIRROW, "a;b.log", "E:\\NOWHERE\\B.LOG", ""},
      {MIRROW, "a.log", "E:\\Kavalon\\A.LOG", same},
      {OSTREL, "c.log", "..\\KAVALON\\C.LOG", same},
      {MIRROW, "E:\\NOWHERE\\A.LOG", "b.log", "Mirrow scan report file name is invalid"},
      {OSTREL, "E:\\KAVALON", "a.log", "Ostrel scan report file name is invalid"},
      {OSTREL, "a;b.log", "a.log", "Ostrel scan report file name is invalid\nIt cannot hold a semicolon"},
      {MIRROW, "C:\\A.LOG", "b.log", "Mirrow scan report file name is invalid\nThe file must be on drive E:"},
  };
  // An existing report must come through the test for writability with its contents intact.
  machine.PutText("E:\\KAVALON\\A.LOG", "history");
  for (const auto& one : cases) {
    EXPECT_EQ(ValidateReportFileNames(package, one.owner, one.name, one.otherName).value_or(""), one.fault)
        << one.name;
  }
  EXPECT_EQ(machine.GetText("E:\\KAVALON\\A.LOG"), "history");
}

// Either switch character will do. The path is raised to upper case, with é coming out as the
// single byte E9. An empty path still counts as given, which differs from no switch at all.
TEST(CommandLine, TakesTheStartDirectoryInAnyCase) {
  MyCmdLineClass line;
  line.ParseParam("/other");
  EXPECT_FALSE(line.StartDirectory());
  line.ParseParam("/begindir=c:\\temp\\café");
  EXPECT_THAT(line.StartDirectory(), Optional(std::string("C:\\TEMP\\CAF\xE9")));
  line.ParseParam("-BEGINDIR=");
  EXPECT_THAT(line.StartDirectory(), Optional(std::string()));
}

}  // namespace
}  // namespace kavalon::mirrow
