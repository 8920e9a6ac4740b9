// The boot scan over image files, through the platform layer, with a scripted user.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/boot/boot_cure.h"
#include "engine/boot/boot_scan.h"
#include "tests/support/engine/test_engine.h"

namespace kavalon {

constexpr DiskGeometry GEOMETRY_360 = {40, 2, 9};
constexpr DiskGeometry GEOMETRY_720 = {80, 2, 9};
constexpr DiskGeometry GEOMETRY_1440 = {80, 2, 18};
constexpr DiskGeometry SMALL_HARD_DISK = {12, 4, 17};

// An image in which no two sectors are alike.
struct TestDisk {
  char letter;
  DiskGeometry geometry;
  Bytes image;
  bool writeProtected = false;

  // A: with a parameter block that goes with the geometry; any other letter with one partition, which begins
  // with the second track.
  TestDisk(char driveLetter, DiskGeometry diskGeometry);

  ByteSpan At(SectorAddress address, size_t count = 1);
  ByteSpan First() { return At(FIRST_SECTOR); }
  ByteSpan VolumeStart() { return letter == 'A' ? First() : At({.head = 1}); }
};

// The shipped sector images, and a boot record for each name, whose pattern is that name.
VirusDefinitions BootDefinitions(const std::vector<std::string>& names, std::vector<BootCureRecord> cures);
// Makes the sector match that record.
void Mark(ByteSpan sector, std::string_view name, size_t offset = 200);

class BootRig : public BootOperations {
 public:
  BootRig(const VirusDefinitions& definitions, const std::vector<TestDisk>& disks,
          const HostProfile& profile = DOS_SCANNER_PROFILE);
  ~BootRig() override;

  BootScanResult Scan(char letter);
  BootPassResult Match(char letter, ByteView sector);
  const std::filesystem::path& ImagePath(char letter) const;
  Bytes Image(char letter) const;
  const std::vector<std::string>& Report() const { return host.output.report; }

  TestEngine host;
  // Sees each BIOS command first. It may lower the count, and give a status in place of the BIOS's; the
  // command is then carried out only if the count was lowered.
  std::function<std::optional<DiskStatus>(DiskCommand command, int& count)> interfere;

  std::vector<BootInfection> infections;
  bool vaccinates = true;
  std::deque<bool> cancellations;

  bool decrypts = true;
  std::vector<std::string> decryptionQuestion;
  std::vector<std::string> progress;
  bool windowOpen = false;

  bool AskVaccinate(const BootInfection& infection) override;
  bool IsScanCancelled() override;
  bool OpenDecryptionWindow(std::string_view title, const std::vector<std::string>& lines) override;
  bool AskDecryptDisk(const std::vector<std::string>& lines) override;
  void ShowDecryptionProgress(int row, int column, std::string_view text) override;
  void CloseDecryptionWindow() override { windowOpen = false; }

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace kavalon
