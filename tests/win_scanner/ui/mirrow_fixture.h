// Mirrow installed on a temporary machine that has an empty drive D:, and a user to work it.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/support/desktop/desktop_user.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/file_specimens.h"
#include "win_scanner/ui/common/ids.h"

namespace kavalon::mirrow {

constexpr const char* SPLASH = "About Kavalon";
constexpr const char* FRAME = "Kavalon®";
constexpr const char* DRIVE_PICKER = "Select a drive";
constexpr const char* DIRECTORY_PICKER = "Select a directory";
constexpr const char* SCAN_WINDOW = "Kavalon® Anti-Virus Solution for Windows 95";
constexpr const char* VIRUS_ALERT = "Virus Alert !";
constexpr const char* SHEET = "Kavalon® Configurations";

constexpr const char* MIRROW_INI = "C:\\KAVALON\\MIRROW.INI";
constexpr const char* OSTREL_INI = "C:\\KAVALON\\OSTREL.INI";

class MirrowTest : public testing::Test {
 protected:
  MirrowTest();

  // These add to the user's steps.
  void Start();
  void Command(CommandId command);
  void ScanDrive(const std::string& drive);
  // Looks at the scan window once the scan is over, and closes it.
  void AfterScan(const DesktopUser::Action& look);
  void Save();
  // Expects the topic, closes the help window and leaves its owner open.
  void ExpectHelp(const std::string& title);

  // Starts the program and plays the steps. Returns the exit code.
  int Run(std::vector<std::string> arguments = {});
  // The same, with leaving the program as the last step.
  void RunAndExit();

  TempMachine machine;
  DesktopUser user;
  const Bytes program = SampleProgram(ProgramKind::EXE);
};

}  // namespace kavalon::mirrow
