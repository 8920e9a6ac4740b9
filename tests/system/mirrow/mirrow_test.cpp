#include <gmock/gmock.h>

#include <chrono>

#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {
namespace {

using testing::HasSubstr;

class Mirrow : public testing::Test {
 protected:
  Mirrow() {
    machine.AddFolderDrive('D');
    machine.CopyIn(PACKAGE_FOLDER, "C:\\KAVALON", {"MIRROW.EXE", "KAVALON.CTL"});
    machine.PutText("C:\\KAVALON\\MIRROW.INI", "[Vaccination]\r\nScanWithPause = No\r\n");
    machine.PutText("C:\\KAVALON\\OSTREL.INI", "");
  }

  CommandResult ScanDriveD(const std::vector<std::string>& environment = {"QT_QPA_PLATFORM=offscreen"}) {
    Command command = machine.CommandOf({machine.HostPath("C:\\KAVALON\\MIRROW.EXE"), "/BEGINDIR=D:\\"});
    command.environment.insert(command.environment.end(), environment.begin(), environment.end());
    return RunCommand(command);
  }

  TempMachine machine;
};

TEST_F(Mirrow, CuresAFolderEndsByItselfAndLaterUndoesAnUnknownChange) {
  const Bytes game = SampleProgram(ProgramKind::EXE, 20000);
  const Bytes tool = SampleProgram(ProgramKind::COM);
  machine.Put("D:\\Old Games\\Chess.exe", CurableSpecimen(game));
  machine.Put("D:\\TOOL.COM", CurableSpecimen(tool));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ScanDriveD().exitCode, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the splash";
  EXPECT_EQ(machine.Get("D:\\Old Games\\Chess.exe"), game);
  EXPECT_EQ(machine.Get("D:\\TOOL.COM"), tool);
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\MIRROW.TMP"), HasSubstr("\r\nCleaned\t\t: 2"));

  Bytes changed = game;
  changed[20] ^= 0xFF;
  changed.resize(changed.size() + 777, 'x');
  machine.Put("D:\\Old Games\\Chess.exe", changed);
  EXPECT_EQ(ScanDriveD().exitCode, 0);
  EXPECT_EQ(machine.Get("D:\\Old Games\\Chess.exe"), game);
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\MIRROW.TMP"), HasSubstr("\r\nReconstructed\t: 1"));
}

TEST_F(Mirrow, EndsWithOneLineWithoutADisplayOrAMachine) {
  for (const char* display : {"DISPLAY", "DISPLAY=/no/such/display:0"}) {
    const CommandResult result =
        ScanDriveD({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", display});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "Mirrow needs a graphical display and cannot open one. Is DISPLAY set correctly?\n");
  }
  const CommandResult result = ScanDriveD({"KAVALON_DRIVE_D=/no/such/folder"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.errors, testing::MatchesRegex("[^\n]*/no/such/folder[^\n]*\n"));
}

}  // namespace
}  // namespace kavalon
