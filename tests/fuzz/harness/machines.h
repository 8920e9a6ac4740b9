// Under the sanitizers a new machine costs many times as much as trying an input, so one is kept and set up
// afresh for each.
#pragma once

#include "engine/boot/boot_host.h"
#include "tests/fuzz/harness/input.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon::fuzz {

// With the empty folder drives C: and D:, and its program in C:\KAVALON.
TempMachine& EmptiedMachine();

// An image in drive A: or C: of a machine that has only those two.
class InsertedImage {
 public:
  // The known bytes, filled up with zeros to the size, and then changed.
  InsertedImage(char letter, ByteView known, size_t size, const std::vector<ChangedSector>& changes = {});
  ~InsertedImage();

  Machine& TheMachine() const;
  bool IsUntouched() const { return last_write_time(path_) == insertedAt_; }
  bool HasItsSize() const { return file_size(path_) == size_; }

 private:
  std::filesystem::path path_;
  size_t size_;
  std::filesystem::file_time_type insertedAt_;
};

// Gives one answer to every question.
struct BootUser : BootOperations {
  bool AskVaccinate(const BootInfection& /*infection*/) override { return agrees; }
  bool AskDecryptDisk(const std::vector<std::string>& /*lines*/) override { return decrypts = agrees; }

  bool agrees = true;
  bool decrypts = false;
};

// In the host's way, whose boot tables are loaded. After so many writes the disk fails, as when the power
// goes.
void ScanSectors(TestEngine& host, BootUser& user, Machine& machine, char letter, int writesLeft = INT32_MAX);

// There is room for only one at a time.
class DumpedMemory : public TestMemory {
 public:
  DumpedMemory(ByteView known, size_t size, const std::vector<ChangedSector>& changes = {});

  RealMemory HostRealMemory() override { return RealMemory(bytes_); }
  bool IsUntouched() const;

 private:
  ByteSpan bytes_;
  ByteSpan asDumped_;
};

// With the host's memory tables. True when it found a virus.
bool ScanMemoryAsTarnby(TestEngine& host, MemoryOperations& memory);

}  // namespace kavalon::fuzz
