/*
 * Keeps a folder machine, an image machine and two memory areas alive between inputs, and puts
 * them back into a known state before a scan runs on them. InsertedImage writes one drive's image
 * and notes its time, ScanSectors runs the host's boot scan over it through disks that can fail,
 * and the time then tells whether the image was written to. DumpedMemory does the same for memory,
 * with a second copy in place of the time. As this state is shared, a new image in the same drive
 * or a new dump replaces the one before.
 */
#include "tests/fuzz/harness/machines.h"

#include "engine/boot/boot_scan.h"
#include "engine/memory/memory_scan.h"
#include "hosting/bios_disk_operations.h"
#include "hosting/dos_file_operations.h"
#include "platform/bios/main_memory.h"

namespace kavalon::fuzz {
namespace {

namespace fs = std::filesystem;

struct FolderMachine : TempMachine {
  FolderMachine() {
    AddFolderDrive('D');
    SetProgram("C:\\KAVALON\\TEST.EXE");
  }
};

struct ImageMachine : TempMachine {
  fs::path diskette = AddImageDrive('A', ByteView());
  fs::path hardDisk = AddImageDrive('C', ByteView());
};

ImageMachine& TheImageMachine() {
  static ImageMachine machine;
  return machine;
}

class FailingDisks : public BiosDiskOperations {
 public:
  FailingDisks(Bios& bios, Dos& dos, int writesLeft)
      : BiosDiskOperations(bios, dos), writesLeft_(writesLeft) {}

  DiskStatus HostBiosDisk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                          ByteSpan buffer) override {
    // Only a write counts down, as the command is tested first. With writesLeft at 2, the first
    // two writes see 2 and 1 and go through, the third sees 0 and fails, and so do those after it.
    if (command == DiskCommand::WRITE && writesLeft_-- <= 0) return DISK_CONTROLLER_FAILURE;
    return BiosDiskOperations::HostBiosDisk(command, biosDrive, address, count, buffer);
  }

 private:
  int writesLeft_;
};

ByteSpan AllOf(const MainMemory& memory) { return memory.View().At({}, ByteView::ALL); }

}  // namespace

// Only the files on the two drives are cleared. Whatever else the machine remembers carries over
// to the next input.
TempMachine& EmptiedMachine() {
  static FolderMachine machine;
  for (const char* drive : {"c", "d"}) {
    for (const fs::path& entry : fs::directory_iterator(machine.Folder() / drive)) fs::remove_all(entry);
  }
  return machine;
}

InsertedImage::InsertedImage(char letter, ByteView known, size_t size,
                             const std::vector<ChangedSector>& changes)
    : path_(letter == 'A' ? TheImageMachine().diskette : TheImageMachine().hardDisk),
      size_(size),
      // No write can leave this time, and no two images have the same.
      insertedAt_(fs::file_time_type::clock::now() - std::chrono::hours(1)) {
  WriteHostFile(path_, known);
  fs::resize_file(path_, size);
  for (const ChangedSector& change : changes) PatchHostFile(path_, change.offset, change.bytes);
  // The time comes last, as each write above sets it anew.
  fs::last_write_time(path_, insertedAt_);
  // Read back because the file system may keep a coarser time than the clock gives, and
  // IsUntouched compares exactly.
  insertedAt_ = fs::last_write_time(path_);
}

InsertedImage::~InsertedImage() { fs::resize_file(path_, 0); }

Machine& InsertedImage::TheMachine() const { return TheImageMachine().TheMachine(); }

void ScanSectors(TestEngine& host, BootUser& user, Machine& machine, char letter, int writesLeft) {
  const std::unique_ptr<Dos> dos = machine.NewDos(NameStyle::SHORT);
  FailingDisks disks(machine.TheBios(), *dos, writesLeft);
  DosFileOperations files(*dos);
  Engine engine{host.profile, host.settings, files,      host.memory, host,
                host.data,    host.scan,     host.trace, host.macro,  host.output};
  const int drive = letter - 'A';
  Sector first{};
  // A resident profile matches nothing but the first sector of a diskette, and nothing at all if
  // that cannot be read. Every other case gets the full scan.
  if (host.profile.virusDataLoad != VirusDataLoad::RESIDENT || !IsDisketteDrive(drive)) {
    ScanBootSectorsAndPartitions(engine, disks, user, drive);
  } else if (disks.HostBiosDisk(DiskCommand::READ, drive, {}, 1, first) == DISK_OK) {
    MatchBootSector(engine, disks, user, drive, first);
  }
}

DumpedMemory::DumpedMemory(ByteView known, size_t size, const std::vector<ChangedSector>& changes) {
  static const MainMemory memory = MainMemory::Clean();
  static const MainMemory copy = MainMemory::Clean();
  bytes_ = AllOf(memory).Sub(0, size);
  asDumped_ = AllOf(copy).Sub(0, size);
  // Clears the whole area and not just the dump's size, or a larger dump before this one would
  // still lie beyond its end.
  AllOf(memory).Fill(0);
  bytes_.Put(0, known);
  for (const ChangedSector& change : changes) bytes_.Put(change.offset, change.bytes);
  asDumped_.Put(0, bytes_);
  firstBlock = memory.FirstMemoryBlock();
}

bool DumpedMemory::IsUntouched() const { return bytes_.AsText() == asDumped_.AsText(); }

bool ScanMemoryAsTarnby(TestEngine& host, MemoryOperations& memory) {
  Engine engine{host.profile, host.settings, host.files, memory,    host,
                host.data,    host.scan,     host.trace, host.macro};
  bool found = DeactivateNatasInMemory(memory);
  ScanMemoryForViruses(engine, [&](std::string_view) { found = true; });
  return found;
}

}  // namespace kavalon::fuzz
