/*
 * Lays out disk images in memory, adds them as drives to a temporary machine and runs the boot
 * scan on them, with the rig answering the scan's questions from fields that the test sets. A
 * TestDisk is noise under a parameter block or a partition table, which the test edits through At
 * and Mark before a BootRig takes it. The scan's BIOS commands pass through InterferedDisks to the
 * rig's hook. Image then reads the drive's file back, to show what a cure has written.
 */
#include "tests/support/boot/boot_rig.h"

#include <map>
#include <stdexcept>

#include "hosting/bios_disk_operations.h"
#include "hosting/dos_file_operations.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

// Without a letter or a digit, so that no name matches by chance.
Bytes Noise(size_t size) {
  Bytes bytes(size);
  uint32_t state = 1;
  for (uint8_t& byte : bytes) {
    state = state * 1664525 + 1013904223;
    // Setting the top and the lowest bit makes each byte odd and at least 0x81, beyond ASCII: the
    // first state is 0x3C88596C, so the first byte is 0x3C | 0x81 = 0xBD.
    byte = (state >> 24) | 0x81;
  }
  return bytes;
}

void PutParameterBlock(ByteSpan sector, DiskGeometry geometry) {
  const bool highDensity = geometry.sectorsPerTrack > 9;
  sector.SetU16(17, highDensity ? 224 : 112);
  sector.SetU16(19, geometry.cylinders * geometry.heads * geometry.sectorsPerTrack);
  sector.SetU16(22, highDensity ? 9 : geometry.cylinders == 80 ? 3 : 2);
  sector.SetU16(24, geometry.sectorsPerTrack);
  sector.SetU16(26, geometry.heads);
}

void PutPartitionTable(ByteSpan sector, DiskGeometry geometry) {
  const ByteSpan table = sector.Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_SIZE);
  const int lastCylinder = geometry.cylinders - 1;
  table.Fill(0);
  table.Put(0, Bytes{0x80, 1, 1, 0, 0x01});
  table.SetU8(5, geometry.heads - 1);
  // Bits 8 and 9 of the last cylinder share a byte with the sector number. With 260 cylinders of 8
  // sectors the last is 259, which gives 1 << 6 | 8 = 0x48 here and 3 in the next byte.
  table.SetU8(6, geometry.sectorsPerTrack | (lastCylinder >> 8) << 6);
  table.SetU8(7, lastCylinder);
  table.SetU32(8, geometry.sectorsPerTrack);
  // The partition takes all tracks but the first: 12 cylinders, 4 heads and 17 sectors give (48 -
  // 1) * 17 = 799 sectors from sector 17 on.
  table.SetU32(12, (geometry.cylinders * geometry.heads - 1) * geometry.sectorsPerTrack);
}

class InterferedDisks : public BiosDiskOperations {
 public:
  InterferedDisks(TempMachine& machine, BootRig& rig)
      : BiosDiskOperations(machine.TheBios(), machine.TheDos()), rig_(rig) {}

  DiskStatus HostBiosDisk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                          ByteSpan buffer) override {
    int allowed = count;
    const std::optional<DiskStatus> status = rig_.interfere ? rig_.interfere(command, allowed) : std::nullopt;
    if (status && (allowed == count || allowed == 0)) return *status;
    // The argument of value_or is evaluated in either case, so the command runs even when the
    // hook's status replaces its result. A count lowered from 4 to 2 with a status moves two
    // sectors and then reports that status.
    return status.value_or(BiosDiskOperations::HostBiosDisk(command, biosDrive, address, allowed, buffer));
  }

 private:
  BootRig& rig_;
};

std::map<char, std::filesystem::path> InsertDisks(TempMachine& machine, const std::vector<TestDisk>& disks) {
  std::map<char, std::filesystem::path> paths;
  for (const TestDisk& disk : disks) {
    paths[disk.letter] =
        machine.AddImageDrive(disk.letter, disk.image, disk.writeProtected ? "readonly" : "");
  }
  return paths;
}

}  // namespace

TestDisk::TestDisk(char driveLetter, DiskGeometry diskGeometry)
    : letter(driveLetter),
      geometry(diskGeometry),
      image(Noise(SECTOR_SIZE * geometry.cylinders * geometry.heads * geometry.sectorsPerTrack)) {
  (letter == 'A' ? PutParameterBlock : PutPartitionTable)(First(), geometry);
  for (const ByteSpan sector : {First(), VolumeStart()}) sector.SetU16(510, 0xAA55);
}

ByteSpan TestDisk::At(SectorAddress address, size_t count) {
  // Cylinders and heads count from 0 but sectors from 1. On a disk of 4 heads and 17 sectors, head
  // 1, sector 1 is sector 17 of the image, where PutPartitionTable lets the partition begin.
  const size_t track = address.cylinder * geometry.heads + address.head;
  return ByteSpan(image).Sub((track * geometry.sectorsPerTrack + address.sector - 1) * SECTOR_SIZE,
                             count * SECTOR_SIZE);
}

VirusDefinitions BootDefinitions(const std::vector<std::string>& names, std::vector<BootCureRecord> cures) {
  VirusDefinitions definitions = ShippedDefinitions();
  definitions.boot.signatures.clear();
  for (const std::string& name : names)
    definitions.boot.signatures.push_back({AsBytes(name).ToBytes(), name});
  definitions.boot.cures = std::move(cures);
  return definitions;
}

void Mark(ByteSpan sector, std::string_view name, size_t offset) { sector.Put(offset, AsBytes(name)); }

// Members are built in the order of their declaration: the machine comes first because the others
// draw on it, and it is destroyed last.
struct BootRig::Platform {
  Platform(BootRig& rig, const std::vector<TestDisk>& inserted)
      : images(InsertDisks(machine, inserted)),
        disks(machine, rig),
        files(machine.TheDos()),
        engine{rig.host.profile, rig.host.settings, files,          rig.host.memory, rig.host,
               rig.host.data,    rig.host.scan,     rig.host.trace, rig.host.macro,  rig.host.output} {}

  TempMachine machine;
  std::map<char, std::filesystem::path> images;
  InterferedDisks disks;
  DosFileOperations files;
  Engine engine;
};

// The host must be built before the platform, whose engine is put together from the host's parts.
// The tables are loaded last, and a failure throws, so no test runs without them.
BootRig::BootRig(const VirusDefinitions& definitions, const std::vector<TestDisk>& disks,
                 const HostProfile& profile)
    : host(profile), platform_(std::make_unique<Platform>(*this, disks)) {
  host.Load(definitions);
  if (host.data.LoadBootVirusTables() != VIRUS_DATA_OK) throw std::runtime_error("no boot tables");
}

// Defined here because unique_ptr can delete a Platform only where that type is complete.
BootRig::~BootRig() = default;

BootScanResult BootRig::Scan(char letter) {
  return ScanBootSectorsAndPartitions(platform_->engine, platform_->disks, *this, letter - 'A');
}

BootPassResult BootRig::Match(char letter, ByteView sector) {
  return MatchBootSector(platform_->engine, platform_->disks, *this, letter - 'A',
                         sector.Array<SECTOR_SIZE>(0));
}

const std::filesystem::path& BootRig::ImagePath(char letter) const { return platform_->images.at(letter); }

Bytes BootRig::Image(char letter) const { return ReadHostFile(ImagePath(letter)); }

bool BootRig::AskVaccinate(const BootInfection& infection) {
  infections.push_back(infection);
  return vaccinates;
}

// Each call uses up one answer, and an empty queue means no: {false, true} cancels at the second
// call.
bool BootRig::IsScanCancelled() {
  if (cancellations.empty()) return false;
  const bool cancelled = cancellations.front();
  cancellations.pop_front();
  return cancelled;
}

bool BootRig::OpenDecryptionWindow(std::string_view /*title*/, const std::vector<std::string>& /*lines*/) {
  return windowOpen = true;
}

bool BootRig::AskDecryptDisk(const std::vector<std::string>& lines) {
  decryptionQuestion = lines;
  return decrypts;
}

void BootRig::ShowDecryptionProgress(int /*row*/, int /*column*/, std::string_view text) {
  progress.emplace_back(text);
}

}  // namespace kavalon
