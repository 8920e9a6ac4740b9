// Any disk under any boot cure record, the built-in partition checks and the decryption of One-Half.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/machines.h"
#include "tests/support/boot/boot_cure_cases.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon::fuzz {
namespace {

constexpr std::string_view ANY_VIRUS = "Virus";
constexpr DiskGeometry ONE_CYLINDER_MORE = {13, 4, 17};
constexpr size_t MOST_SEED_SECTORS = 8;

// Wraps the index, so any input byte picks a disk: 7 gives the second of the six. The disks are
// shared between inputs and must stay as built, and their order is part of the seeds.
const TestDisk& KnownDisk(size_t index) {
  static const TestDisk disks[] = {{'A', GEOMETRY_360},           {'A', GEOMETRY_720},
                                   {'A', GEOMETRY_1440},          {'C', SMALL_HARD_DISK},
                                   {'C', DISK_OF_MANY_CYLINDERS}, {'C', ONE_CYLINDER_MORE}};
  return disks[index % std::size(disks)];
}

Bytes SeedOf(const TestDisk& disk, const BootCureRecord& record) {
  // Disks are told apart by image size. The loop ends only at a match, so the disk must have the
  // size of a known one.
  uint8_t index = 0;
  while (KnownDisk(index).image.size() != disk.image.size()) ++index;
  const Bytes changes = ChangedSectors(disk.image, KnownDisk(index).image, MOST_SEED_SECTORS);
  // TryInput reads these four bytes as the disk, the monitor flag, the failing write and the
  // user's consent.
  return Joined({Bytes{index, 0, 0, 1}, RowOf(record), changes});
}

void AddSeedsOfOurOwnCode(std::vector<Bytes>& seeds) {
  for (const size_t index : {0, 1, 2, 3}) {
    TestDisk disk = KnownDisk(index);
    // Copied before the mark goes in, so this place holds the first sector as it was.
    disk.At({1, 0, 1}).Put(0, disk.First());
    Mark(disk.First(), ANY_VIRUS);
    for (const BootCureRecord& record :
         {ByLocator(10), {.bootCureId = 2}, {.bootCureId = 17}, {.bootCureId = 31}})
      seeds.push_back(SeedOf(disk, record));
  }
}

// Goes by the words in the window; a cure that reports a change in other words would break the
// promise checked in TryInput.
bool ClaimsAChange(const std::string& said) {
  return said.find("successfully") != std::string::npos || said.find("sector created") != std::string::npos;
}

}  // namespace

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const CureCase& test : CureCases()) seeds.push_back(SeedOf(Infect(test).disk, RecordOf(test)));
  for (const SpecialCase& test : SpecialCases()) seeds.push_back(SeedOf(Infect(test).disk, {}));
  AddSeedsOfOurOwnCode(seeds);
  TestDisk disk('C', SMALL_HARD_DISK);
  InfectWithOneHalf(disk.image, disk.geometry, 9, 11);
  Mark(disk.First(), ANY_VIRUS);
  seeds.push_back(SeedOf(disk, {.bootCureId = 16}));
  return seeds;
}

void TryInput(ByteView bytes) {
  static const VirusDefinitions shipped = BootDefinitions({std::string(ANY_VIRUS)}, {});

  Input input(bytes);
  const TestDisk& disk = KnownDisk(input.Byte());
  TestEngine host(input.Flag() ? MONITOR_PROFILE : DOS_SCANNER_PROFILE);
  const int failingWrite = input.Byte();
  BootUser user;
  user.agrees = input.Flag();
  std::optional<BootCureRecord> record = input.Row<BootCureRecord>();
  if (!record) return;
  // The record becomes the only cure, at index 0, whatever index the input held.
  record->recordIndex = 0;
  VirusDefinitions definitions = {.boot = shipped.boot};
  definitions.boot.cures = {*record};
  host.Load(definitions);
  Require(host.data.LoadBootVirusTables() == VIRUS_DATA_OK, "a sound data file loads");

  const size_t size = disk.image.size();
  const InsertedImage image(disk.letter, disk.image, size, TakeChangedSectors(input, size));
  // With 3 in failingWrite, a first scan is given 2 as the write to fail, and a second scan
  // without a planned failure meets whatever the first left. With 0 there is only the second scan.
  if (failingWrite > 0) ScanSectors(host, user, image.TheMachine(), disk.letter, failingWrite - 1);
  ScanSectors(host, user, image.TheMachine(), disk.letter);

  Require(user.agrees || image.IsUntouched(), "a scan without a cure changes no byte");
  // A decryption that stops half way keeps what it has done, and goes on from there the next time.
  Require(user.decrypts || ClaimsAChange(host.output.window) || image.IsUntouched(),
          "a failed cure leaves the disk as it was");
  Require(image.HasItsSize(), "an image never changes size");
}

}  // namespace kavalon::fuzz
