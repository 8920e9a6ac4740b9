/*
 * Checks the rules for settings without starting the program: reading and writing the INI text,
 * choosing a report name, deciding whether a scheduled scan is due, and matching file names. The
 * functions work on plain values, so no simulated machine is needed. The settings are one struct,
 * which the INI functions convert both ways and the schedule and exclusion checks take as input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dos_scanner/settings/file_filters.h"
#include "dos_scanner/settings/ini_file.h"
#include "dos_scanner/settings/schedule.h"

namespace kavalon::tarnby {
namespace {

using testing::ElementsAre;

TEST(IniFile, WhateverTheDialogsAcceptReadsBackWhole) {
  // The values sit at the edges: file specifications of 15 characters, an excluded path of 70, a
  // scheduled path of 50 and an interval of 999. "[A]=B" must be read neither as a section heading
  // nor as a second key with its value.
  const DosScannerSettings settings = {.cureViruses = false,
                                       .promptBeforeAction = false,
                                       .normalScanType = SCAN_TYPE_ALL,
                                       .suspiciousMacroCheck = true,
                                       .displaySuspiciousMacros = true,
                                       .suspiciousMacroCure = true,
                                       .includeFileSpecs = {"*.BIN", std::string(15, 'S')},
                                       .excludeFilePaths = {"[A]=B", "C:\\" + std::string(67, 'X')},
                                       .scheduledScanPaths = {"D:\\", "C:\\" + std::string(47, 'P')},
                                       .scheduledScanType = SCAN_TYPE_ALL,
                                       .scanInterval = 999,
                                       .scanDay = 740000,
                                       .scanIntervalAsRead = 999,
                                       .generateReport = false,
                                       .reportFileName = "FINDINGS.TXT",
                                       .maintainHistory = false,
                                       .reportFileSizeInKb = 0,
                                       .scanMemoryUnderDos = false};
  EXPECT_EQ(SettingsFromText(SettingsToText(settings)), settings);
}

TEST(IniFile, ReadsWhatPeopleWrite) {
  // Spaces around a key or value do not count, the space inside a path is dropped, and the path is
  // put in capitals. Lines without an equals sign and unknown keys are passed over. "Oui" is not a
  // yes, and "Some" is no scan type, so it leaves the earlier "all" standing.
  const DosScannerSettings settings = SettingsFromText(
      "; mine\n[vaccination]\nVaccinate = Oui ; not yes\nScanWithPause=no\nno equals sign\n"
      "NormalScanType = all\nNormalScanType = Some\nSuspiciousMacroCheck = true\nColour = red\n"
      "[ScheduleScanMode]\nScanPath = c:\\my dir\nScanInterval = 7 days\nScanInterval = 3\n"
      "[MemoryScan]\nDisable = Windows\n[Options]\n[Report]\nGenerateReport = No\n");
  EXPECT_FALSE(settings.cureViruses);
  EXPECT_FALSE(settings.promptBeforeAction) << "a comment ends at its line";
  EXPECT_EQ(settings.normalScanType, SCAN_TYPE_ALL);
  EXPECT_TRUE(settings.suspiciousMacroCheck);
  EXPECT_THAT(settings.scheduledScanPaths, ElementsAre("C:\\MYDIR"));
  EXPECT_EQ(settings.scanInterval, 3);
  // The interval takes the last number, 3, while this field keeps the first one read, 7. The word
  // after "7" does not spoil the number.
  EXPECT_EQ(settings.scanIntervalAsRead, 7);
  EXPECT_TRUE(settings.scanMemoryUnderDos);
  EXPECT_FALSE(settings.scanMemoryUnderWindows);
  // GenerateReport = No stands after [Options], so it is never reached.
  EXPECT_TRUE(settings.generateReport) << "an unknown section ends the reading";
}

TEST(IniFile, ListsHoldOnlyWhatTheFileNamesAndNoMoreThanFits) {
  std::string text = "[Extentions]\n";
  // A to K makes eleven entries. The list takes ten, so J is the last and K is dropped without
  // harm to the others.
  for (char last = 'A'; last <= 'K'; ++last) text += std::string("IncludeFileSpec = *.") + last + '\n';
  const DosScannerSettings settings = SettingsFromText(text);
  ASSERT_EQ(settings.includeFileSpecs.size(), 10U);
  EXPECT_EQ(settings.includeFileSpecs.back(), "*.J");
  EXPECT_TRUE(settings.scheduledScanPaths.empty());
}

TEST(ReportName, NeverLeadsOutOfTheDirectoryOrOntoThePackage) {
  // The names fail for different reasons: a directory or drive, a wildcard, a file of the package
  // in any mix of capitals, or a semicolon, which starts a comment in the INI file. DOS ignores a
  // final dot, so "TARNBY.INI." would be the settings file itself. The last name has 15 letters,
  // too many before the dot.
  for (const char* name : {"", "..\\AUTOEXEC.BAT", "A:REPORT", "*.DOC", "tarnby.exe", "TARNBY.INI.",
                           "KAVALON.CTL", "Ostrel.VxD", "A;B", "FIFTEEN_LETTERS"}) {
    DosScannerSettings settings;
    SetReportFileName(settings, name);
    EXPECT_EQ(settings.reportFileName, "REPORT.DOC") << name;
  }
}

TEST(Schedule, CountsWholeIntervalsFromItsDay) {
  const DosDate today = {1997, 3, 15};
  // A scan is due when the days since scanDay are a multiple of the interval. 14 days at 7 fit,
  // and so does a day one week ahead, while 15 leave a remainder of 1. Interval 0 means never.
  const auto due = [&](int interval, int daysAgo) {
    return IsScheduledScanDue({.scanInterval = interval, .scanDay = DateToDayNumber(today) - daysAgo}, today);
  };
  EXPECT_TRUE(due(7, 14));
  EXPECT_TRUE(due(7, -7));
  EXPECT_FALSE(due(7, 15));
  EXPECT_FALSE(due(0, 0));
}

TEST(FileFilters, SpellOutShortNames) {
  // The form has eight places for the name and three for the extension. A star fills the rest of
  // its part with question marks, so the B in "A*B" is lost. Without a dot the extension is blank,
  // so "*" is not the same as "*.*".
  const std::pair<const char*, const char*> cases[] = {
      {"COMMAND.COM", "COMMAND .COM"}, {"*.EXE", "????????.EXE"},  {"*.*", "????????.???"},
      {"*", "????????.   "},           {"A*B.C*", "A???????.C??"}, {"README", "README  .   "}};
  for (const auto& [text, form] : cases) EXPECT_EQ(NormaliseFileName(text), form);
}

TEST(FileFilters, ExclusionsMatchWholeComponents) {
  // An entry with a drive names exactly one directory. Without a drive, its directories must be
  // the last ones of the path, so DOS fits C:\OLD\DOS but not C:\MSDOS. "\*.SYS" stands for the
  // root of any drive, and a bare pattern for any directory. CONFIG.SYS is excluded even when the
  // only entry is NONE.
  const struct {
    const char *entry, *directory, *name;
    bool excluded;
  } cases[] = {
      {"*.OVL", "D:\\ANY", "GAME.OVL", true},           {"C:\\DOS\\*.EXE", "C:\\DOS", "EDIT.EXE", true},
      {"C:\\DOS\\*.EXE", "C:\\DOS", "EDIT.COM", false}, {"C:\\DOS\\*.EXE", "C:\\DOS\\OLD", "EDIT.EXE", false},
      {"DOS\\*.EXE", "C:\\OLD\\DOS", "EDIT.EXE", true}, {"\\DOS\\*.EXE", "C:\\OLD\\DOS", "EDIT.EXE", true},
      {"DOS\\*.EXE", "C:\\MSDOS", "EDIT.EXE", false},   {"C:\\*.SYS", "C:\\", "IO.SYS", true},
      {"C:\\*.SYS", "D:\\", "IO.SYS", false},           {"\\*.SYS", "D:\\", "IO.SYS", true},
      {"\\*.SYS", "D:\\DOS", "ANSI.SYS", false},        {"NONE", "C:\\", "CONFIG.SYS", true},
      {"NONE", "C:\\", "MYCONFIG.SYS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFileExcluded({.excludeFilePaths = {c.entry}}, c.directory, c.name), c.excluded)
        << c.entry << " on " << c.name << " in " << c.directory;
  }
}

}  // namespace
}  // namespace kavalon::tarnby
