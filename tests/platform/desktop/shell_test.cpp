/*
 * Tests the way Windows programs reach the desktop: DDE commands to a Program Manager that keeps
 * its items as desktop entries in a host folder, the text of such an entry, the limited wait for
 * an answer, and the starting of programs. Send connects a shell to a server and passes one string
 * of bracketed commands, after which the tests mostly count the files in the folder. The last two
 * tests build their own shell, one with a server that answers late.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/desktop_shell.h"
#include "platform/desktop/program_manager.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class ShellTest : public testing::Test {
 protected:
  // Makes a new server and shell for each call, so what a later call finds of an earlier one lies
  // in the folder. The commands of one string run in the same server, which is how an AddItem
  // finds the group created before it.
  bool Send(TempMachine& on, std::string_view commands) {
    ProgramManager server(on.TheMachine(), folder, {});
    DesktopShell shell(on.TheMachine(), server);
    return shell.DdeInitiate("progman", "PROGMAN") && shell.DdeExecute(commands);
  }
  bool Send(std::string_view commands) { return Send(machine, commands); }
  long Entries() const { return fs::exists(folder) ? std::distance(fs::directory_iterator(folder), {}) : 0; }

  // QCoreApplication keeps a reference to argc, so the variable has to be a member declared before
  // it and live as long.
  int argc = 0;
  QCoreApplication application{argc, nullptr};
  TempMachine machine;
  fs::path folder = machine.Folder() / "data/applications";
};

TEST_F(ShellTest, ProgramManagerKeepsGroupsAndMachinesApart) {
  TempMachine other;
  // Deleting a group or an item that does not exist counts as done.
  EXPECT_TRUE(Send("[DeleteGroup(Games)][ShowGroup(STARTUP,1)][DeleteItem(Nothing)]"));
  const char* games =
      "[CreateGroup(Games )] [AddItem(C:\\A.EXE,../One)][AddItem(C:\\NEW\\DIR\\B.EXE /X,Two)]";
  EXPECT_TRUE(Send(games));
  EXPECT_TRUE(Send(games));
  EXPECT_TRUE(Send(other, games));
  EXPECT_TRUE(Send("[CreateGroup(Games-2)][AddItem(C:\\A.EXE,Two)]"));
  // The repeated string replaces its two items and adds none. With two for the other machine and
  // one in Games-2 that makes five.
  EXPECT_EQ(Entries(), 5);
  // Group and item are found whatever their case, and only the Two in Games on this machine goes,
  // though three items have that title.
  EXPECT_TRUE(Send("[ShowGroup(games,1)][DeleteItem(TWO)]"));
  EXPECT_EQ(Entries(), 4);
  // Takes the one item left in Games. The two of the other machine and the one in Games-2 remain.
  EXPECT_TRUE(Send("[DeleteGroup(Games)]"));
  EXPECT_EQ(Entries(), 3);
}

TEST_F(ShellTest, ProgramManagerRefusesWhatItCannotDo) {
  machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  EXPECT_FALSE(Send("[AddItem(C:\\A.EXE,Without a group)]"));
  // D: is an image, Q: does not exist, and A.EXE has no directory. A line break in a title would
  // add a line of its own to the entry, so that is refused too.
  for (const std::string command : {"[Explode(x)]", "[AddItem(C:\\A.EXE)]", "[AddItem(C:\\A.EXE,x", "[)](",
                                    "[AddItem(D:\\A.EXE,x)]", "[AddItem(Q:\\A.EXE,x)]", "[AddItem(A.EXE,x)]",
                                    "[AddItem(C:\\A.EXE,x\nExec=y)]", "[DeleteGroup()]"}) {
    EXPECT_FALSE(Send("[CreateGroup(G)]" + command)) << command;
  }
  EXPECT_EQ(Entries(), 0);
  // Neither a folder below machine.ini nor an empty path can be written to, and the failure must
  // reach the sender.
  for (const fs::path& unusable : {machine.Folder() / "machine.ini/applications", fs::path()}) {
    folder = unusable;
    EXPECT_FALSE(Send("[CreateGroup(G)][AddItem(C:\\A.EXE,x)]"));
  }
}

TEST_F(ShellTest, AnEntryQuotesItsPaths) {
  // The text is escaped twice, once for the quoted argument and once for the file: $ becomes \\$
  // and a backslash becomes four. A percent sign is doubled, since a single one starts a field
  // code.
  DesktopEntry entry = {
      .title = "A", .command = {"/m \"$x\" `50%` \\/c/A.EXE", {"/X"}}, .machineFolder = "/m 1"};
  const std::string text = entry.Text().value();
  EXPECT_THAT(text,
              HasSubstr(R"(Exec=env "KAVALON_MACHINE=/m 1" "/m \\"\\$x\\" \\`50%%\\` \\\\/c/A.EXE" "/X")"));
  WriteHostFile(folder / "a.desktop", AsBytes(text));
  // The validator prints nothing when it has no complaint.
  EXPECT_EQ(RunTool({.arguments = {"desktop-file-validate", folder / "a.desktop"}}), "");

  // env takes an argument with = in it for a variable to set. The program is therefore named from
  // within its directory, which Path gives.
  entry.command.program = "/a=b/A.EXE";
  EXPECT_THAT(entry.Text().value(), HasSubstr("\"./A.EXE\" \"/X\"\nPath=/a=b\n"));
}

TEST_F(ShellTest, TheWaitForAnAcknowledgementEnds) {
  // Holds back each acknowledgement until the next command comes, and then answers the former one
  // with yes.
  struct SlowServer : DdeServer {
    bool Serves(std::string_view, std::string_view) const override { return true; }
    void Execute(std::string_view, const Acknowledge& acknowledge) override {
      if (former) former(true);
      former = acknowledge;
    }
    Acknowledge former;
  } server;
  DesktopShell shell(machine.TheMachine(), server, std::chrono::milliseconds(20));
  ASSERT_TRUE(shell.DdeInitiate("A", "B"));
  EXPECT_FALSE(shell.DdeExecute("[One()]"));
  // The yes to the first command arrives while this one is waiting. It must not count, so this
  // wait runs out as well.
  EXPECT_FALSE(shell.DdeExecute("[Two()]")) << "took the late answer to the first for its own";
}

TEST_F(ShellTest, StartsAMarkedProgramOnThisMachine) {
  const char* program = "C:\\My Tools\\Say.exe";
  // Writes each argument followed by a bar, which shows where one ends and the next begins.
  machine.PutText(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$KAVALON_MACHINE/c/SAID\"\n");
  // The file is there from the start, so that the loop below can read it before the program has
  // written anything.
  machine.PutText("C:\\SAID", "");
  ProgramManager server(machine.TheMachine(), folder, {});
  DesktopShell shell(machine.TheMachine(), server);
  // The file exists but is not yet marked as a program, so it must not start.
  EXPECT_FALSE(shell.WinExec(program));
  EXPECT_FALSE(MarkAsProgram(machine.TheMachine(), "C:\\NONE\\NONE.EXE"));
  ASSERT_TRUE(MarkAsProgram(machine.TheMachine(), program));
  // The name is given in other case, and with a blank but no quotes. $HOME must arrive as typed,
  // which shows that no shell expands it.
  ASSERT_TRUE(shell.WinExec("C:\\MY TOOLS\\SAY.EXE /DIR=C:\\ $HOME"));
  // The program runs beside the test, so its output is waited for.
  EXPECT_TRUE(WaitUntil([&] { return machine.GetText("C:\\SAID") == "/DIR=C:\\|$HOME|"; }));
}

}  // namespace
}  // namespace kavalon
