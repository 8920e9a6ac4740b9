/*
 * Tests how a Machine is opened from its folder, its machine.ini and the options of a launch, and
 * what its memory then looks like. Most tests write a settings file or a launch, call
 * Machine::Open, and check either the error text or the drives and paths that result. The memory
 * tests instead follow the chain of DOS memory blocks, on a fresh machine and in a dump supplied
 * as a file.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/dos/files.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

TEST(MachineFolder, IsSetUpOnFirstUseAndShowsAnOutsideProgramOnZ) {
  const TempFolder folder;
  // The program lies beside the machine folder, so no drive of the machine covers it.
  WriteHostFile(folder.Path() / "package/KAVALON/Ostrel.VxD", {});
  WriteHostFile(folder.Path() / "machine/c/windows/keep", {});
  Launch launch = {.machineFolder = folder.Path() / "machine",
                   .program = folder.Path() / "package/KAVALON/Ostrel.VxD",
                   .workingDirectory = folder.Path() / "machine/c/windows"};
  std::string error;
  const std::unique_ptr<Machine> machine = Machine::Open(launch, error);
  ASSERT_TRUE(machine) << error;
  const std::unique_ptr<Dos> dos = machine->NewDos(NameStyle::SHORT);
  EXPECT_EQ(WorkingDirectory(*dos), "C:\\WINDOWS");
  // The name has no path, so the file is found in the working directory, C:\WINDOWS. Opening the
  // machine put it there.
  EXPECT_EQ(ReadWholeFile(*dos, "SYSTEM.INI"), "[386Enh]\r\n");
  // Z: stands for the folder above the program's own, which keeps KAVALON in the path.
  EXPECT_EQ(machine->ProgramPath(NameStyle::SHORT), "Z:\\KAVALON\\OSTREL.VXD");
  // Drives count from A: as 0, so 25 is Z:.
  EXPECT_EQ(dos->TypeOfDrive(25), DriveType::REMOTE);
  EXPECT_TRUE(machine->Print("one ") && machine->Print("two"));
  EXPECT_EQ(ReadHostText(machine->Folder() / "printer.txt"), "one two");

  launch.workingDirectory = folder.Path();
  // The relative path is found from the working directory set above; the machine folder has no
  // package in it.
  launch.driveOverrides = {"C=package, cdrom"};
  const std::unique_ptr<Machine> overridden = Machine::Open(launch, error);
  ASSERT_TRUE(overridden) << error;
  EXPECT_EQ(overridden->ProgramPath(NameStyle::LONG), "C:\\KAVALON\\Ostrel.VxD");
  // The working directory is on none of the drives now, so DOS starts in the root of C:.
  EXPECT_EQ(WorkingDirectory(*overridden->NewDos(NameStyle::LONG)), "C:\\");
  // C: covers the program itself this time, so no Z: is added, and a cdrom is read-only without
  // being told.
  EXPECT_TRUE(overridden->Drives().size() == 1 && overridden->Drives()[0].readOnly);
}

TEST(MachineFolder, NamesWhatIsWrongInItsSettings) {
  const TempMachine machine;
  const std::pair<const char*, const char*> cases[] = {
      {"[drives]\nC = c\nD = missing", "line 3: there is no folder or disk image"},
      {"[drives]\nC = c, raedonly", "line 2: \"raedonly\" is not readonly, remote or cdrom"},
      {"[drives]\nC = c\nC = c", "named twice"},
      {"[drives]\nCC = c", "\"CC\""},
      {"[drives]\nC =", "no path"},
      {"[drives]\nnonsense", "line 2: \"nonsense\""},
      {"[discs]", "line 1"},
      {"[machine]\ndisplay = ega", "\"ega\""},
      {"[machine]\nmemory = none.bin", "none.bin"},
      {"", "no drive"}};
  // Each text replaces the whole machine.ini. An empty file is taken as settings without drives,
  // unlike a missing one, which is set up on first use.
  for (const auto& [text, complaint] : cases) {
    WriteHostFile(machine.Folder() / "machine.ini", AsBytes(text));
    std::string error;
    EXPECT_FALSE(Machine::Open({.machineFolder = machine.Folder()}, error));
    EXPECT_THAT(error, HasSubstr(complaint));
  }
}

// The line is for a terminal, and must not be able to clear it or retitle its window.
TEST(MachineFolder, NamesWhatIsWrongWithoutItsControlCharacters) {
  const TempMachine machine;
  WriteHostFile(machine.Folder() / "machine.ini", AsBytes("[drives]\nC = c\n\x1B]0;x\x07\x1B[2J\n"));
  std::string error;
  EXPECT_FALSE(Machine::Open({.machineFolder = machine.Folder()}, error));
  // Each control character becomes one question mark: the escape, the bell and the second escape.
  // The printable rest stays, so the user can still find the line.
  EXPECT_THAT(error, HasSubstr("line 3: \"?]0;x??[2J\" is neither"));

  EXPECT_FALSE(Machine::Open({.machineFolder = machine.Folder(), .driveOverrides = {"D=x\x1B[31m"}}, error));
  EXPECT_THAT(error, HasSubstr("x?[31m"));
}

TEST(MachineFolder, RefusesAMachineIniThatIsNoFileWithoutWaitingOnIt) {
  const TempMachine machine;
  const fs::path file = machine.Folder() / "machine.ini";
  for (const bool isPipe : {false, true}) {
    // The path must be free before the next kind is made, and remove_all also takes the directory
    // of the first round.
    fs::remove_all(file);
    // Opening a pipe for reading waits for a writer, and none ever comes here, so a plain open
    // would hang the test.
    ASSERT_TRUE(isPipe ? mkfifo(file.c_str(), 0600) == 0 : fs::create_directory(file));
    std::string error;
    EXPECT_FALSE(Machine::Open({.machineFolder = machine.Folder()}, error));
    EXPECT_EQ(error, file.string() + ": is not a file");
  }
}

TEST(MachineFolder, TakesSettingsFromAWindowsEditorAndOddPaths) {
  const TempMachine machine;
  const fs::path games = machine.Folder() / "old games, remote copies; a=b";
  WriteHostFile(games / "disk 1, side 2.img", Bytes(SECTOR_SIZE));
  // A byte order mark, CRLF line ends, a tab and mixed case must all be accepted. The paths
  // themselves contain ", remote", "; " and "=", so only an option at the end of the line may be
  // split off, and only the first "=" ends the drive letter.
  WriteHostFile(machine.Folder() / "machine.ini",
                AsBytes("\xEF\xBB\xBF; mine\r\n[Drives]\r\n"
                        "a = old games, remote copies; a=b/disk 1, side 2.img ,ReadOnly \r\n\r\n"
                        "\tD=old games, remote copies; a=b/, remote\r\n"));
  std::string error;
  const std::unique_ptr<Machine> opened = Machine::Open({.machineFolder = machine.Folder()}, error);
  ASSERT_TRUE(opened) << error;
  const std::vector<DriveMapping>& drives = opened->Drives();
  EXPECT_TRUE(drives.at(0).isImage && drives.at(0).readOnly);
  EXPECT_TRUE(drives.at(1).type == DriveType::REMOTE && !drives.at(1).readOnly);
  // The image behind A: is also an ordinary file in D:'s folder, so its host path has a name
  // there.
  EXPECT_EQ(opened->DosPathOf(drives.at(0).hostPath, NameStyle::LONG), "D:\\disk 1, side 2.img");
}

TEST(Memory, OfACleanMachineHasAChainOfBlocksUpTo640KB) {
  TempMachine machine;
  const RealMemory memory = machine.TheMachine().Memory();
  uint16_t segment = machine.TheMachine().FirstMemoryBlock().value();
  // A block's header is one paragraph and holds its size in paragraphs at offset 3, so the next
  // header is size + 1 further on. The step also runs after the last block, which leaves segment
  // just past the end of the chain.
  for (bool more = true; more; segment += memory.PeekRealWord({segment, 3}) + 1)
    more = memory.PeekRealByte({segment, 0}) == 'M';
  // The BIOS gives the size in KB, and 1 KB is 64 paragraphs: 640 * 64 = 0xA000.
  EXPECT_EQ(segment, memory.PeekRealWord(BIOS_MEMORY_SIZE) * 64);
  EXPECT_EQ(segment, 0xA000);
}

TEST(Memory, OfADumpIsChangedInPlaceUnlessReadOnly) {
  // All sizes in the dump are zero, so each block's successor is the very next paragraph. 0x300
  // leads through 0x301 to the last block at 0x302, while 0x200 leads to an unmarked 0x201.
  Bytes dump(0x10000);
  // A stray last block and a chain that leads nowhere lie below the real one.
  for (const auto& [segment, mark] :
       {std::pair{0x100, 'Z'}, {0x200, 'M'}, {0x300, 'M'}, {0x301, 'M'}, {0x302, 'Z'}})
    dump[segment * 16] = mark;
  enum { WRITABLE, READ_ONLY_BY_OPTION, READ_ONLY_BY_MODE };
  for (const auto kind : {WRITABLE, READ_ONLY_BY_OPTION, READ_ONLY_BY_MODE}) {
    TempMachine machine;
    const fs::path file = machine.SetMemory(dump, kind == READ_ONLY_BY_OPTION ? "readonly" : "");
    if (kind == READ_ONLY_BY_MODE) fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(machine.TheMachine().FirstMemoryBlock(), 0x300);
    // Without its last block the chain is no longer valid. The change is seen in memory for all
    // three kinds, and only the file tells them apart.
    machine.TheMachine().Memory().PokeRealByte({0x302, 0}, 0);
    EXPECT_EQ(machine.TheMachine().FirstMemoryBlock(), std::nullopt);
    EXPECT_EQ(ReadHostFile(file) == dump, kind != WRITABLE);
  }
}

}  // namespace
}  // namespace kavalon
