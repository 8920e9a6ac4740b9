// Any data file with a right checksum: loaded as each host loads it, and then used.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/machines.h"
#include "tests/fuzz/harness/watched_engine.h"
#include "tests/support/boot/boot_rig.h"
#include "tools/specimens/boot_specimens.h"
#include "tools/specimens/memory_specimens.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::fuzz {
namespace {

// The shipped file has no secondary signature.
VirusDefinitions Definitions() {
  VirusDefinitions definitions = ShippedDefinitions();
  for (FileVirusDefinition& virus : definitions.fileViruses) {
    if (virus.name != CURABLE_SPECIMEN_NAME) continue;
    // Copied before the lengths change, so the first secondary signature ends up one byte short of
    // the longest tail and the primary ones exactly at it.
    virus.secondarySignatures = virus.signatures;
    virus.secondarySignatures[0].bytes.resize(MAX_SIGNATURE_TAIL - 1);
    for (SignatureDefinition& signature : virus.signatures) signature.bytes.resize(MAX_SIGNATURE_TAIL);
  }
  return definitions;
}

void ScanFiles(WatchedEngine& host) {
  constexpr std::string_view PATH = "C:\\GAME.COM";
  static const Bytes files[] = {CurableSpecimen(SampleProgram(ProgramKind::COM)),
                                CurableSpecimen(SampleProgram(ProgramKind::EXE)), AntiVirusTestFile(),
                                MacroSpecimen()};
  host.settings.suspiciousMacroCheck = host.settings.suspiciousMacroCure = true;
  for (const Bytes& file : files) {
    host.files.Put(PATH, file);
    host.ScanAndCure(PATH);
  }
}

void ScanDisks(WatchedEngine& host) {
  static const std::vector<TestDisk> disks = [] {
    std::vector<TestDisk> infected = {{'A', GEOMETRY_360}, {'C', SMALL_HARD_DISK}};
    InfectDiskette(infected[0].image);
    InfectPartitionTable(infected[1].image);
    return infected;
  }();
  // A data file with a right checksum can still hold tables that are refused; that is a proper end
  // for an input and no finding.
  if (host.data.LoadBootVirusTables() != VIRUS_DATA_OK) return;
  for (const TestDisk& disk : disks) {
    const InsertedImage image(disk.letter, disk.image, disk.image.size());
    BootUser user;
    ScanSectors(host, user, image.TheMachine(), disk.letter);
    Require(image.HasItsSize(), "an image never changes size");
  }
}

void ScanMemory(WatchedEngine& host) {
  static const Bytes dump = InfectedMemoryDump();
  if (host.data.LoadMemoryVirusTables() != VIRUS_DATA_OK) return;
  DumpedMemory memory(dump, dump.size());
  ScanMemoryAsTarnby(host, memory);
}

// The second byte of a seed is an index into this list, so a new order changes what stored inputs
// do: 0 scans files, 1 disks, 2 memory.
constexpr void (*USES[])(WatchedEngine&) = {ScanFiles, ScanDisks, ScanMemory};

}  // namespace

std::vector<Bytes> Seeds() {
  const Bytes file = WriteVirusData(Definitions());
  std::vector<Bytes> seeds;
  // One seed for each pair of host and use, all with the same data file.
  for (uint8_t host = 0; host < std::size(HOST_PROFILES); ++host) {
    for (uint8_t use = 0; use < std::size(USES); ++use) seeds.push_back(Joined({Bytes{host, use}, file}));
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  WatchedEngine host(input.OneOf(HOST_PROFILES));
  const auto use = input.OneOf(USES);
  // An own copy, because sealing writes into it and it is compared with the stored file at the
  // end.
  Bytes file = input.Take().ToBytes();
  // Without a new checksum, changed bytes would be stopped there and not reach the code that reads
  // the tables.
  SealVirusData(file);
  if (host.LoadDataFile(file)) use(host);
  // Has to hold for a refused file too, on which no use has run.
  Require(host.files.Get(TestEngine::DATA_FILE_PATH) == file, "the data file is only read");
  Require(host.files.OpenCount() == 0, "the data file is open only during a call");
}

}  // namespace kavalon::fuzz
