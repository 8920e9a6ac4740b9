/*
 * Tries a scanner on a drive that no longer matches its records. RecordedFiles is the drive as it
 * was recorded and PresentFiles the same drive after files were lost, added, altered and infected.
 * DatabaseSeeds lets the scanner itself record the first state and packs its database files into
 * inputs. TryDatabase unpacks such an input over the second state, scans, and compares the
 * scanner's counts with those worked out from the files alone. Both go through EXTENSIONS in the
 * same order, so a seed unpacks into the files it came from.
 */
#include "tests/fuzz/harness/recorded_drive.h"

#include <map>

#include "engine/data/layout.h"
#include "platform/dos/files.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/machines.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon::fuzz {
namespace {

constexpr const char* EXTENSIONS[] = {".IMP", ".ORT", ".ANT"};
// All files get this one time in both states, so a change shows in a file's bytes or length but
// not in its time.
constexpr DosTimestamp FILE_TIME = {0x1F186000};
// TryDatabase knows an infected file by this length plus the specimen's, so no clean file on the
// drive may come to that sum.
constexpr size_t INFECTED_HOST_LENGTH = 3210;

using Files = std::map<std::string, Bytes>;

Files RecordedFiles() {
  const Bytes small = SampleProgram(ProgramKind::COM, 400);
  const Bytes host = SampleProgram(ProgramKind::COM, INFECTED_HOST_LENGTH);
  return {{"D:\\A.COM", host},
          {"D:\\GONE\\B.COM", small},
          {"D:\\SUB\\CHANGED.EXE", SampleProgram(ProgramKind::EXE, 9000)},
          {"D:\\SUB\\DEEP\\C.COM", host},
          {"D:\\SUB\\GONE.COM", small},
          {"D:\\SUB\\KEPT.COM", small}};
}

// Leaves six files, three of them infected. Below D:\SUB there are five, two of them infected.
Files PresentFiles() {
  Files files = RecordedFiles();
  std::erase_if(files, [](const auto& file) { return file.first.find("GONE") != std::string::npos; });
  files["D:\\SUB\\ADDED.COM"] = files["D:\\SUB\\KEPT.COM"];
  // One flipped bit, with the length still 9000.
  files["D:\\SUB\\CHANGED.EXE"][20] ^= 1;
  // Made before the loop writes to A.COM, so that all three get the clean host infected once.
  const Bytes infected = IncurableSpecimen(files["D:\\A.COM"]);
  for (const char* path : {"D:\\A.COM", "D:\\SUB\\ADDED\\N.COM", "D:\\SUB\\DEEP\\C.COM"})
    files[path] = infected;
  return files;
}

// Adds to what is there, so the drives must have been emptied first.
void Fill(TempMachine& machine, const Files& files) {
  static const Bytes dataFile = PackageFile(VIRUS_DATA_FILE_NAME);
  machine.Put("C:\\KAVALON\\KAVALON.CTL", dataFile);
  for (const auto& [path, bytes] : files) {
    machine.Put(path, bytes);
    const DosFile file(machine.TheDos(), path, FileAccess::READ_WRITE);
    machine.TheDos().SetFileTime(file.Handle(), FILE_TIME);
  }
}

std::string DatabaseFile(const DatabaseScanner& scanner, const char* extension) {
  return "D:\\" + scanner.baseName + extension;
}

// A record with an infected file's length may be a true one, which no scanner could tell from its own.
bool MayVouchForAVirus(ByteView database) {
  // Looks at every offset of the input, so it may also hit by chance. That only loosens the check
  // on infected files, while the count of scanned files stays exact.
  Bytes length;
  AppendU32(length, INFECTED_HOST_LENGTH + SPECIMEN_LENGTH);
  return database.AsText().find(ByteView(length).AsText()) != std::string_view::npos;
}

}  // namespace

// As first made, and with free records after a second scan.
std::vector<Bytes> DatabaseSeeds(const DatabaseScanner& scanner) {
  TempMachine& machine = EmptiedMachine();
  Fill(machine, RecordedFiles());
  std::vector<Bytes> seeds;
  for (int round = 0; round < 2; ++round) {
    scanner.scan(machine, "D:\\", false);
    Bytes database;
    for (const char* extension : EXTENSIONS) {
      const Bytes file = machine.Get(DatabaseFile(scanner, extension));
      Append(database, Joined({WordOf(file.size()), file}));
    }
    // The two bytes are the flags that TryDatabase reads first: {0, 1} scans all of D: and
    // reconstructs, {1, 1} does so from D:\SUB.
    for (const Bytes& scene : {Bytes{0, 0}, Bytes{0, 1}, Bytes{1, 1}})
      seeds.push_back(Joined({scene, database}));
    // Takes D:\GONE\B.COM away before the second round, whose scan then meets a record without its
    // file.
    remove_all(machine.Folder() / "d" / "GONE");
  }
  return seeds;
}

void TryDatabase(const DatabaseScanner& scanner, ByteView bytes) {
  static const Files present = PresentFiles();
  Input input(bytes);
  const std::string_view start = input.Flag() ? "D:\\SUB" : "D:\\";
  const bool reconstructs = input.Flag();
  TempMachine& machine = EmptiedMachine();
  Fill(machine, present);
  // The length is read before the bytes it counts. An input that ends early leaves the remaining
  // database files empty.
  for (const char* extension : EXTENSIONS)
    machine.Put(DatabaseFile(scanner, extension), input.Take(input.Word()));

  const DatabaseScan scan = scanner.scan(machine, start, reconstructs);
  DatabaseScan expected;
  for (const auto& [path, file] : present) {
    const Bytes after = machine.Get(path);
    // The stored sums miss two neighbouring bytes that have changed places, so a reconstruction from a forged
    // block cannot be held to the recorded bytes.
    Require(after == file || reconstructs, "a scan without a reconstruction changes no byte");
    Require(after.size() <= file.size(), "a reconstruction never lengthens a file");
    // Comes after the two checks above, so files outside the scanned folder are held to them as
    // well.
    if (!path.starts_with(start)) continue;
    ++expected.filesScanned;
    expected.filesInfected += file.size() == INFECTED_HOST_LENGTH + SPECIMEN_LENGTH;
  }
  Require(scan.filesScanned == expected.filesScanned, "every file is met over a damaged database");
  Require(scan.filesInfected == expected.filesInfected || MayVouchForAVirus(bytes),
          "every virus is found over a damaged database");
}

}  // namespace kavalon::fuzz
