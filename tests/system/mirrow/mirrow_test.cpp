/*
 * Runs the graphical scanner as a real process over drive D: and checks its exit code, its report
 * and the files it leaves. The fixture's MIRROW.INI turns pauses off so that a scan ends without
 * an answer; one test rewrites it between two starts. Scans on one machine share the MIRROW.*
 * database on D:, so a later scan can restore a file that an earlier one recorded.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/machine/child_process.h"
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

  Command ScanOfDriveD(const std::vector<std::string>& environment = {"QT_QPA_PLATFORM=offscreen"}) {
    Command command = machine.CommandOf({machine.HostPath("C:\\KAVALON\\MIRROW.EXE"), "/BEGINDIR=D:\\"});
    // These go after the machine's own entries. An entry without "=", such as a bare DISPLAY,
    // stands for a variable that is to be absent.
    command.environment.insert(command.environment.end(), environment.begin(), environment.end());
    return command;
  }
  CommandResult ScanDriveD(const std::vector<std::string>& environment = {"QT_QPA_PLATFORM=offscreen"}) {
    return RunCommand(ScanOfDriveD(environment));
  }
  std::string LastReport() { return machine.GetText("C:\\KAVALON\\MIRROW.TMP"); }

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
  // Inverting byte 20 is sure to change it, and 777 more bytes change the length too. The scan
  // before this saw the cured program, which is what the next one has to bring back.
  changed[20] ^= 0xFF;
  changed.resize(changed.size() + 777, 'x');
  machine.Put("D:\\Old Games\\Chess.exe", changed);
  EXPECT_EQ(ScanDriveD().exitCode, 0);
  EXPECT_EQ(machine.Get("D:\\Old Games\\Chess.exe"), game);
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\MIRROW.TMP"), HasSubstr("\r\nReconstructed\t: 1"));
}

TEST_F(Mirrow, TwoScansOfADriveTakeTurnsWithItsDatabase) {
  const Bytes game = SampleProgram(ProgramKind::EXE, 20000);
  machine.Put("D:\\GAME.EXE", game);
  machine.Put("D:\\TOOL.COM", SampleProgram(ProgramKind::COM));
  // This scan records both programs while they are unchanged; without it there would be no
  // database to share and no change to ask about.
  ASSERT_EQ(ScanDriveD().exitCode, 0);
  Bytes changed = game;
  changed[20] ^= 0xFF;
  changed.resize(changed.size() + 777, 'x');
  machine.Put("D:\\GAME.EXE", changed);

  // The first waits with its question about the change, in the middle of its walk.
  const std::string ini = "C:\\KAVALON\\MIRROW.INI";
  machine.PutText(ini, "[Vaccination]\r\nScanWithPause = Yes\r\n");
  ChildProcess first(ScanOfDriveD());
  // The report may be gone for a moment while the first begins.
  const std::filesystem::path report = machine.HostPath("C:\\KAVALON\\MIRROW.TMP");
  // A report that cannot be opened reads as empty text, so the poll just tries again.
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream file(report);
    return std::string(std::istreambuf_iterator<char>(file), {}).find("Modification") != std::string::npos;
  }));
  // Safe to rewrite only now: the first scan has reached its question, so it has already taken the
  // Yes, and the second will read No and end by itself.
  machine.PutText(ini, "[Vaccination]\r\nScanWithPause = No\r\n");
  std::vector<Bytes> database;
  for (const char* name : {"D:\\MIRROW.IMP", "D:\\MIRROW.ORT", "D:\\MIRROW.ANT"})
    database.push_back(machine.Get(name));

  // The second scans every file without the database, and leaves it to the first.
  EXPECT_EQ(ScanDriveD().exitCode, 0);
  EXPECT_THAT(LastReport(),
              HasSubstr("D:\\MIRROW.* is in use by another program: this scan does without it"));
  EXPECT_THAT(LastReport(), HasSubstr("\r\nTotal Files\t: 2"));
  // Still changed, because a scan that does without the database has nothing to restore the file
  // from.
  EXPECT_EQ(machine.Get("D:\\GAME.EXE"), changed);
  for (const char* name : {"D:\\MIRROW.IMP", "D:\\MIRROW.ORT", "D:\\MIRROW.ANT"}) {
    // The copies were stored in this same order and the front one is dropped after each
    // comparison, so database[0] belongs to the current name.
    EXPECT_EQ(machine.Get(name), database[0]) << name;
    database.erase(database.begin());
  }

  // What the first leaves when it is killed is sound, and the next scan uses it.
  first.Signal(SIGKILL);
  // The next scan must not start before the killed process is gone, or it could find the database
  // still in use.
  first.Wait();
  EXPECT_EQ(ScanDriveD().exitCode, 0);
  EXPECT_EQ(machine.Get("D:\\GAME.EXE"), game);
  EXPECT_THAT(LastReport(), testing::Not(HasSubstr("MIRROW.*")));
}

TEST_F(Mirrow, EndsWithOneLineWithoutADisplayOrAMachine) {
  // One case has no DISPLAY at all, the other names a display that cannot be reached; both must
  // give the same message.
  for (const char* display : {"DISPLAY", "DISPLAY=/no/such/display:0"}) {
    const CommandResult result =
        ScanDriveD({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", display});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "Mirrow needs a graphical display and cannot open one. Is DISPLAY set correctly?\n");
  }
  const CommandResult result =
      ScanDriveD({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "KAVALON_DRIVE_D=/no/such/folder"});
  EXPECT_EQ(result.exitCode, 1);
  // The expression must match the whole text, and its only line break is the last character, so a
  // second line would fail the test.
  EXPECT_THAT(result.errors, testing::MatchesRegex("[^\n]*/no/such/folder[^\n]*\n"));
}

// Started from the desktop's menu, nobody reads its standard error: with a display, a box says it too, and
// waits.
TEST_F(Mirrow, AnErrorAtStartIsAlsoShownInABoxWhereThereIsADisplay) {
  ChildProcess mirrow(ScanOfDriveD({"QT_QPA_PLATFORM=offscreen", "KAVALON_DRIVE_D=/no/such/folder"}));
  ASSERT_TRUE(WaitUntil([&] { return mirrow.Errors().find("/no/such/folder") != std::string::npos; }));
  // The message alone does not prove that a box is waiting, as a process about to exit would have
  // written it too. Half a second gives such a process time to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(mirrow.IsRunning());
  mirrow.Signal(SIGTERM);
  // Death by a signal shows as 128 plus its number, here 128 + 15 = 143.
  EXPECT_EQ(mirrow.Wait().exitCode, 128 + SIGTERM);
}

}  // namespace
}  // namespace kavalon
