// Makes the machine that scripts/run starts on: a C: with clean programs and inert specimens, a diskette
// with a specimen boot sector in A:, and a specimen in memory. A folder that is there is left alone.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "base/boot_record.h"
#include "base/dos_path.h"
#include "platform/dos/files.h"
#include "platform/machine/machine.h"
#include "tools/compiler_files.h"
#include "tools/specimens/boot_specimens.h"
#include "tools/specimens/file_specimens.h"
#include "tools/specimens/memory_specimens.h"
#include "tools/specimens/word_specimens.h"
#include "tools/tool_arguments.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

// The values are file names within the machine's folder, so floppy.img and memory.bin must stay
// the names under which MakeDemoMachine writes the two images, and c the folder that OpenMachine's
// program path goes through.
constexpr std::string_view MACHINE_INI =
    "; The demo machine. Its \"viruses\" are inert specimens. Delete this folder to start afresh.\n"
    "[drives]\n"
    "A = floppy.img\n"
    "C = c\n"
    "; D = /path/to/a/folder/or/image, readonly\n"
    "\n"
    "[machine]\n"
    "memory = memory.bin\n";

// The table repeats what DemoFiles, InfectDiskette and InfectedMemoryDump plant, so a change to
// one of them needs a change here. The lines end in CR LF because the text is read as a DOS file.
constexpr std::string_view README =
    "This is Kavalon's demo machine. Nothing on it can do harm: its\r\n"
    "\"viruses\" are inert specimens that only look like one.\r\n"
    "\r\n"
    "  Memory                Test.Resident, until it is deactivated\r\n"
    "  A: boot sector        Test.Boot, which can be cured\r\n"
    "  A:\\DEMO.COM           Test.Append, which can be cured\r\n"
    "  C:\\DOCS\\LETTER.DOT    Test.Macro, which can be removed\r\n"
    "  C:\\GAMES\\CHESS.EXE    Test.Append\r\n"
    "  C:\\GAMES\\SNAKE.COM    Test.Append\r\n"
    "  C:\\UTILS\\TESTFILE.COM the anti-virus test file\r\n";

// Builds a formatted diskette without files. What is not put in below stays zero, which in a FAT
// file system means free clusters and an empty root directory.
Bytes BlankDiskette() {
  constexpr size_t SECTORS = 2880;
  // Repeats a value of the parameter block in START, as SECTORS does; they have to change
  // together.
  constexpr size_t SECTORS_PER_FAT = 9;
  // A jump over the parameter block of a 1.44 MB diskette, to an instruction that halts.
  constexpr uint8_t START[] = {0xEB, 0x3C, 0x90, 'K',  'A',  'V',  'A',  'L',  'O',  'N',
                               ' ',  0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40,
                               0x0B, 0xF0, 0x09, 0x00, 0x12, 0x00, 0x02, 0x00};
  // The jump in START must land here: it counts from its own end at 2, and 2 + 0x3C = 0x3E.
  constexpr size_t CODE_OFFSET = 0x3E;
  constexpr uint8_t HALT[] = {0xF4, 0xEB, 0xFD};
  constexpr uint8_t EMPTY_FAT[] = {0xF0, 0xFF, 0xFF};

  Bytes bytes(SECTORS * SECTOR_SIZE);
  const ByteSpan image(bytes);
  image.Put(0, START);
  image.Put(CODE_OFFSET, HALT);
  image.SetU16(BOOT_MARK_OFFSET, BOOT_MARK);
  // With the boot sector as sector 0, the two copies of the FAT begin at sectors 1 and 1 + 9 = 10.
  // The three bytes are the two reserved 12-bit entries that come before the first cluster's.
  for (const size_t sector : {size_t{1}, 1 + SECTORS_PER_FAT}) image.Put(sector * SECTOR_SIZE, EMPTY_FAT);
  return bytes;
}

// The order matters to PutDemoFiles, which makes a file's directory just before the file:
// something in C:\GAMES has to come before C:\GAMES\ARCADE. The sample programs have the seeds 1
// to 7, so that their filler differs.
std::vector<std::pair<std::string, Bytes>> DemoFiles() {
  const auto text = [](std::string_view characters) { return AsBytes(characters).ToBytes(); };
  return {
      {"A:\\DEMO.COM", CurableSpecimen(SampleProgram(ProgramKind::COM, 1500, 1))},
      {"A:\\INSTALL.EXE", SampleProgram(ProgramKind::EXE, 9000, 2)},
      {"C:\\README.TXT", text(README)},
      {"C:\\WINDOWS\\SYSTEM.INI", text("[386Enh]\r\nDevice=C:\\KAVALON\\Ostrel.VxD\r\n")},
      {"C:\\CONFIG.SYS", text("FILES=40\r\nBUFFERS=20\r\n")},
      {"C:\\AUTOEXEC.BAT", text("@ECHO OFF\r\nPATH C:\\UTILS;C:\\KAVALON\r\nTARNBY /AUTO\r\n")},
      {"C:\\DOCS\\LETTER.DOT", MacroSpecimen()},
      {"C:\\GAMES\\CHESS.EXE", CurableSpecimen(SampleProgram(ProgramKind::EXE, 24000, 3))},
      {"C:\\GAMES\\MAZE.EXE", SampleProgram(ProgramKind::EXE, 18000, 4)},
      {"C:\\GAMES\\SNAKE.COM", CurableSpecimen(SampleProgram(ProgramKind::COM, 6000, 5))},
      {"C:\\GAMES\\ARCADE\\PADDLE.COM", SampleProgram(ProgramKind::COM, 4000, 6)},
      {"C:\\UTILS\\CLOCK.COM", SampleProgram(ProgramKind::COM, 2000, 7)},
      {"C:\\UTILS\\TESTFILE.COM", AntiVirusTestFile()},
  };
}

// Exactly one argument is asked for because main reads argv[1] right after the check.
constexpr ToolUsage USAGE = {
    .name = "make_demo_machine",
    .arguments = "FOLDER",
    .description =
        "Makes the demo machine in FOLDER: a drive C: with clean programs and inert specimens, a\n"
        "diskette with a specimen boot sector in A:, and a specimen in memory. A FOLDER that is\n"
        "there already is left as it is.\n",
    .minimumArguments = 1,
    .maximumArguments = 1};

// Prints the reason and returns null on failure, so callers only have to test the pointer.
std::unique_ptr<Machine> OpenMachine(const fs::path& folder) {
  std::string error;
  std::unique_ptr<Machine> machine = Machine::Open(
      {.machineFolder = folder, .program = folder / "c" / "DEMO.EXE", .workingDirectory = folder}, error);
  if (!machine) std::cerr << error << '\n';
  return machine;
}

// Writes through the machine's own DOS and not the host's file system, so that the paths on A: end
// up inside the diskette image. Stops at the first file that fails.
bool PutDemoFiles(Machine& machine) {
  const std::unique_ptr<Dos> dos = machine.NewDos(NameStyle::SHORT);
  for (const auto& [path, bytes] : DemoFiles()) {
    const std::string_view directory = DirectoryOf(path);
    // The directory comes with its final backslash, which is cut off: "C:\GAMES\" becomes
    // "C:\GAMES". A root needs no making. C:\GAMES is asked for three times, once for each file
    // directly in it.
    if (!IsRoot(directory)) dos->MakeDirectory(directory.substr(0, directory.size() - 1));
    // The file object is a temporary of this condition, so it is gone before the next round
    // begins.
    if (DosFile(*dos, path, FileAccess::READ_WRITE, OpenAction::REPLACE).Append(bytes)) continue;
    std::cerr << path << ": cannot be written\n";
    return false;
  }
  return true;
}

bool MakeDemoMachine(const fs::path& folder) {
  Bytes diskette = BlankDiskette();
  // Must come before the image is written out. The saved boot sector goes to the end of the root
  // directory, which the two files that PutDemoFiles later adds to A: do not come near.
  InfectDiskette(diskette);
  // The first opening sets drive C: up.
  if (!OpenMachine(folder) || !WriteOutputFile((folder / "floppy.img").c_str(), diskette) ||
      !WriteOutputFile((folder / "memory.bin").c_str(), InfectedMemoryDump()) ||
      !WriteOutputFile((folder / "machine.ini").c_str(), AsBytes(MACHINE_INI))) {
    return false;
  }
  // Opened again because the drives and the memory image are described by the machine.ini that has
  // just been written. The first machine was a temporary of the condition above and is gone by
  // now.
  const std::unique_ptr<Machine> machine = OpenMachine(folder);
  return machine && PutDemoFiles(*machine);
}

}  // namespace
}  // namespace kavalon

int main(int argc, char** argv) {
  if (const std::optional<int> end = kavalon::CheckToolArguments(argc, argv, kavalon::USAGE)) return *end;
  // Passing this selects the overloads that report failure without throwing; its value is not
  // looked at.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], error);
  // An existing folder counts as success, whatever is in it, so the tool can be run before every
  // start.
  if (std::filesystem::exists(folder, error) || kavalon::MakeDemoMachine(folder)) return 0;
  // Half a machine would pass for a whole one next time.
  std::filesystem::remove_all(folder, error);
  return 1;
}
