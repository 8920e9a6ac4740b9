// A folder's size must not show in the cost of one of its files.
#include <stdexcept>

#include "base/format.h"
#include "bench/harness/bench.h"
#include "platform/dos/files.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

constexpr int LARGE_FOLDER = 20'000;
constexpr int SMALL_FOLDER = 100;
constexpr int OPENS = 20'000;
constexpr int NEW_FILES = 100;

// Writes the files on the host under lower-case names and returns upper-case DOS paths to the same
// files, in the same order. The opens that are timed later therefore have to find each host file
// from its DOS name.
std::vector<std::string> FillFolder(TempMachine& machine, const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int number = 0; number < count; ++number) {
    // Five digits give one width up to 99,999 and keep the name within the DOS 8.3 form: number 7
    // becomes f00007.exe.
    const std::string name = Format("f%05d.exe", number);
    WriteHostFile(machine.Folder() / "c" / folder / name, AsBytes("MZ"));
    paths.push_back(Format("C:\\%s\\F%05d.EXE", folder.c_str(), number));
  }
  return paths;
}

void OpenInTurn(Dos& dos, const std::vector<std::string>& paths) {
  for (int number = 0; number < OPENS; ++number) {
    // The remainder wraps round the paths, so both folders get 20,000 opens: in the small one each
    // file is opened 200 times, in the large one once.
    if (!DosFile(dos, paths[number % paths.size()], FileAccess::READ))
      throw std::runtime_error("an open failed");
  }
}

// As the monitor meets a folder that something is being copied into.
void OpenNewFiles(TempMachine& machine, const std::string& folder) {
  for (int number = 0; number < NEW_FILES; ++number) {
    const std::filesystem::path file = machine.Folder() / "c" / folder / Format("new%d.exe", number);
    WriteHostFile(file, AsBytes("MZ"));
    // The path is looked up anew for each file, so finding the short name of a newcomer is part of
    // the time.
    const std::string path = machine.TheMachine().DosPathOf(file, NameStyle::SHORT).value();
    if (!DosFile(machine.TheDos(), path, FileAccess::READ))
      throw std::runtime_error("a new file was not seen");
    // Brings the folder back to its starting size and makes the same name new again in the next
    // round.
    std::filesystem::remove(file);
  }
}

}  // namespace

void RunBenchmarks(Scoreboard& scoreboard) {
  TempMachine machine;
  const std::vector<std::string> small = FillFolder(machine, "SMALL", SMALL_FOLDER);
  const std::vector<std::string> large = FillFolder(machine, "LARGE", LARGE_FOLDER);
  Dos& dos = machine.TheDos();
  // Both sides do the same number of opens, so the ratio shows the effect of the folder's size.
  scoreboard.Add("Opening a file in a folder of 20,000", "in a folder of 100",
                 TimeBoth([&] { OpenInTurn(dos, large); }, [&] { OpenInTurn(dos, small); }, 15), 2, OPENS);
  scoreboard.Add("Opening a file that has just been added to a folder of 20,000", "to a folder of 100",
                 TimeBoth([&] { OpenNewFiles(machine, "LARGE"); }, [&] { OpenNewFiles(machine, "SMALL"); }),
                 2, NEW_FILES);
}

}  // namespace kavalon
