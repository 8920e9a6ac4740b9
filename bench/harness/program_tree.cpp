/*
 * Builds the inputs of the scanner benchmarks and does the plain work that serves as their floor.
 * Programs are generated from their number alone, so a tree can be made again at will and its
 * clean contents worked out without reading them back. MakeInfectedTree has to run before each
 * WriteCuresOfInfectedTree, which overwrites and cuts the files that it finds. LargeVirusData
 * builds its signatures as definition text and has that turned into the binary form.
 */
#include "bench/harness/program_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "base/format.h"
#include "bench/harness/timed_process.h"
#include "engine/scan/exe_header.h"
#include "platform/posix/descriptor.h"
#include "tests/support/engine/virus_sources.h"
#include "tests/support/machine/temp_folder.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {
namespace {

constexpr int FILES_PER_DIRECTORY = 100;
constexpr int SIGNATURES = 2000;
constexpr int FIRST_VIRUS_NUMBER = 10'000;
constexpr int SIGNATURE_LENGTH = 16;
constexpr uint8_t ENTRY_BYTES[] = {0x0E, 0x06, 0x1E, 0x50, 0xB8, 0xBE, 0xE8, 0xFA};

}  // namespace

void MakeProgramTree(const std::filesystem::path& folder, int files) {
  for (int number = 0; number < files; ++number) {
    const bool isCom = number % 2 == 0;
    // Number 12,345 becomes dir123/prog45.exe with a length of 14,345 bytes. Even numbers are COM
    // programs, odd ones EXE programs.
    const std::string name = Format("dir%03d/prog%02d.%s", number / FILES_PER_DIRECTORY,
                                    number % FILES_PER_DIRECTORY, isCom ? "com" : "exe");
    WriteHostFile(folder / name,
                  SampleProgram(isCom ? ProgramKind::COM : ProgramKind::EXE, 14'000 + number % 2000, number));
  }
}

void ReadStartOfEveryFile(const std::filesystem::path& folder) {
  // The folder is handed over as $0 instead of being pasted into the script, and the names are
  // parted by null bytes, so blanks in a path do no harm.
  RunProcess(
      {.arguments = {"sh", "-c", "find \"$0\" -type f -print0 | xargs -0 head -qc 4096 >/dev/null", folder}});
}

namespace {

// Two digits are enough for the directories here: 1,000 files fill dir00 to dir09.
std::filesystem::path InfectedProgram(const std::filesystem::path& folder, int number) {
  return folder / Format("dir%02d/prog%02d.%s", number / FILES_PER_DIRECTORY, number % FILES_PER_DIRECTORY,
                         number % 2 == 0 ? "com" : "exe");
}

// Both the infecting and the curing side call this, so the bytes written back are those that the
// file had before.
Bytes CleanProgram(int number) {
  return SampleProgram(number % 2 == 0 ? ProgramKind::COM : ProgramKind::EXE, 14'000 + number % 2000, number);
}

}  // namespace

void MakeInfectedTree(const std::filesystem::path& folder) {
  for (int number = 0; number < INFECTED_FILES; ++number)
    WriteHostFile(InfectedProgram(folder, number), CurableSpecimen(CleanProgram(number)));
}

void WriteCuresOfInfectedTree(const std::filesystem::path& folder) {
  for (int number = 0; number < INFECTED_FILES; ++number) {
    const Bytes program = CleanProgram(number);
    // A COM program gets back its first jump, an EXE program its header.
    const size_t start = number % 2 == 0 ? 3 : ExeHeader::SIZE;
    // Neither created nor emptied: the infected file must exist already, and its middle part stays
    // as it is.
    const Descriptor file(open(InfectedProgram(folder, number).c_str(), O_WRONLY | O_CLOEXEC));
    // The start is written first, then the appended part is cut off by going back to the clean
    // length, and one flush covers both.
    if (!file || pwrite(file.Get(), program.data(), start, 0) != static_cast<ssize_t>(start) ||
        ftruncate(file.Get(), static_cast<off_t>(program.size())) != 0 || fdatasync(file.Get()) != 0) {
      throw std::runtime_error("the floor could not write");
    }
  }
}

Bytes LargeVirusData() {
  // The fixed seed gives the same signatures in each run, so results can be compared.
  std::minstd_rand random(1);
  std::string source;
  for (int number = 0; number < SIGNATURES; ++number) {
    const auto offset = static_cast<unsigned>(random() % 2000);
    // The eight entry bytes take turns, so each is shared by 250 of the 2,000 signatures.
    source += Format("[Virus]\nNumber = %d\nName = Bench.%d\n[Signature]\nEntry byte = %02X\n",
                     FIRST_VIRUS_NUMBER + number, number, ENTRY_BYTES[number % std::size(ENTRY_BYTES)]);
    source += Format("COM offset = %u\nEXE offset = %u\nBytes =", offset, offset);
    // Below the wildcard byte, which is not for use as a plain one.
    for (int i = 0; i < SIGNATURE_LENGTH; ++i)
      source += Format(" %02X", static_cast<unsigned>(random() % 0x90));
    source += '\n';
  }
  return WriteVirusData(DefinitionsFrom(source, ShippedDefinitions()));
}

}  // namespace kavalon
