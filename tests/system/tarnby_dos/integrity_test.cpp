// The DOS edition's program itself, on a terminal.
#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/console/tmux_terminal.h"
#include "tests/support/integrity/changing_tree.h"
#include "tests/support/integrity/stored_database.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {
namespace {

// Every test starts with a database that knows the original GAME.EXE and a drive that holds a
// changed one. The command is kept as a member, so later runs repeat the first one exactly, either
// plainly or on a terminal.
class DosEdition : public testing::Test {
 protected:
  // GAME.EXE is recorded, and then changed by something unknown.
  DosEdition() {
    machine.AddFolderDrive('D');
    command = machine.CommandOf(
        {machine.CopyIn(DOS_PACKAGE_FOLDER, "C:\\KAVALON") / "TARNBY.EXE", "/NOMEM", "D:\\"});
    machine.Put("D:\\GAMES\\GAME.EXE", program);
    // This run records the program and has to come before the change; otherwise the changed bytes
    // would be recorded as the normal ones and there would be nothing to ask about.
    EXPECT_EQ(RunCommand(command).exitCode, 0);
    machine.Put("D:\\GAMES\\GAME.EXE", Tampered(program));
  }

  TerminalLaunch Launch() const { return {command.arguments, command.environment, command.workingDirectory}; }

  const Bytes program = SampleProgram(ProgramKind::EXE, 40000);
  TempMachine machine;
  Command command;
};

TEST_F(DosEdition, ExplainsAChangedProgramAndReconstructsIt) {
  TmuxTerminal terminal(Launch());
  ASSERT_TRUE(terminal.WaitFor("GAME.EXE is modified"));
  EXPECT_THAT(terminal.Text(), testing::ContainsRegex("Reconstruct.*Update.*Skip.*Help"));
  // The focus starts on Reconstruct, so one step back wraps round to Help, the last button. After
  // the explanation is closed, one step forward wraps from Help to Reconstruct again.
  terminal.Press({"BTab", "Enter"});
  ASSERT_TRUE(terminal.WaitFor("This program has changed"));
  terminal.Press({"Escape"});
  // Without this wait the next keys could still go to the explanation instead of the buttons.
  ASSERT_TRUE(terminal.WaitUntilGone("This program has changed"));
  terminal.Press({"Tab", "Enter"});
  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(machine.Get("D:\\GAMES\\GAME.EXE"), program);
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\REPORT.DOC"),
              testing::HasSubstr("Result : File is reconstructed."));
}

TEST_F(DosEdition, BuildsANewDatabaseAfterItWasKilledInAWalk) {
  // A new file in the root gives the walk something to record besides GAME.EXE, whose question
  // then holds the program in the middle of its update.
  machine.Put("D:\\FIRST.COM", SampleProgram(ProgramKind::COM));
  TmuxTerminal terminal(Launch());
  ASSERT_TRUE(terminal.WaitFor("GAME.EXE is modified"));
  terminal.Signal(SIGKILL);
  terminal.WaitForExit();
  // Question marks in this name mean that an update is under way; a finished one leaves asterisks,
  // as the end of the next test shows. The kill leaves the question marks standing.
  EXPECT_EQ(ByteView(machine.Get("D:\\TARNBY.ORT")).Text(4, 15), "????????.???");

  EXPECT_EQ(RunCommand(command).exitCode, 0);
  const StoredDatabase stored(machine, TARNBY_LAYOUT);
  EXPECT_THAT(stored.files, testing::ElementsAre("D:\\FIRST.COM", "D:\\GAMES\\GAME.EXE"));
  // It was scanned and recorded as a new file.
  EXPECT_EQ(ByteView(stored.ort).U32(stored.FileRecord("GAME.EXE") + 49), Tampered(program).size());
}

TEST_F(DosEdition, TwoScansOfADriveTakeTurnsWithItsDatabaseAndTheLastOneSaysWhatItReplaced) {
  machine.Put("D:\\FIRST.COM", SampleProgram(ProgramKind::COM));
  TmuxTerminal first(Launch());
  ASSERT_TRUE(first.WaitFor("GAME.EXE is modified"));
  const std::string report = "C:\\KAVALON\\REPORT.DOC";
  // Copied while the first scan waits at its question, to prove that the second one changes
  // neither file.
  const Bytes ort = machine.Get("D:\\TARNBY.ORT"), imp = machine.Get("D:\\TARNBY.IMP");
  ASSERT_EQ(ByteView(ort).Text(4, 15), "????????.???");

  // The second finds the first's mark raised, and leaves the database to it.
  EXPECT_EQ(RunCommand(command).exitCode, 0);
  EXPECT_THAT(machine.GetText(report), testing::HasSubstr("Checksum file is in use by another program..."));
  EXPECT_THAT(machine.GetText(report), testing::Not(testing::HasSubstr("recreated")));
  EXPECT_EQ(machine.Get("D:\\TARNBY.ORT"), ort);
  EXPECT_EQ(machine.Get("D:\\TARNBY.IMP"), imp);

  // Once the first has been killed, its mark is what it is: an update that was not finished.
  first.Signal(SIGKILL);
  // The first process must be gone before the third scan starts, or its mark would still count as
  // in use.
  first.WaitForExit();
  EXPECT_EQ(RunCommand(command).exitCode, 0);
  EXPECT_THAT(machine.GetText(report), testing::HasSubstr("Checksum file is recreated..."));
  const StoredDatabase stored(machine, TARNBY_LAYOUT);
  EXPECT_THAT(stored.files, testing::ElementsAre("D:\\FIRST.COM", "D:\\GAMES\\GAME.EXE"));
  EXPECT_EQ(ByteView(stored.ort).Text(4, 15), "********.***");
}

}  // namespace
}  // namespace kavalon
