/*
 * Builds the PC from its configuration and hands out its parts. Opening reads the configuration,
 * gets the memory and then attaches the drives one by one; a failure ends it with one line of
 * error and no machine. An attached drive is an entry in a table, with its disk, its undo records,
 * its claims and a function that makes volumes, and the Dos objects and the Bios work on that one
 * table. Host and DOS paths are translated through a separate volume for each folder drive, under
 * one mutex for all of them.
 */
#include "platform/machine/machine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "base/code_page.h"
#include "base/format.h"
#include "platform/bios/blank_disk.h"
#include "platform/bios/drive_bios.h"
#include "platform/bios/main_memory.h"
#include "platform/dos/fat/fat_volume.h"
#include "platform/dos/files.h"
#include "platform/dos/folder/folder_volume.h"
#include "platform/dos/program/program_dos.h"
#include "platform/machine/configuration.h"
#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr const char* PRINTER_FILE = "printer.txt";
constexpr const char* UNDO_FOLDER = "undo";

// What names a drive's undo records: the host's identity of its folder or image.
std::string IdentityOf(const struct stat& status) {
  // Device 2050 and inode 31 give "802-1f". HoldOn puts the same text into the names of its
  // claims.
  return Format("%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
}

// Members are initialised in the order of their declaration, so root and links must stay above
// names, which is built from them. linksHeld keeps alive what links points to.
struct FolderDrive {
  FolderDrive(Descriptor opened, fs::path path)
      : root(std::move(opened)), hostPath(std::move(path)), names(root, true, links) {}

  Descriptor root;
  fs::path hostPath;
  std::shared_ptr<const DriveLinks> linksHeld;
  LinkRule links = nullptr;
  FolderVolume names;  // for translating paths
};

class HostMachine : public Machine {
 public:
  HostMachine(Configuration configuration, MainMemory memory, const Launch& launch)
      : configuration_(std::move(configuration)),
        undoFolder_(configuration_.folder / UNDO_FOLDER),
        memory_(std::move(memory)),
        program_(RealPathOf(launch.program)),
        workingDirectory_(RealPathOf(launch.workingDirectory)) {}

  // False with errno set.
  bool Attach(const DriveMapping& mapping) {
    Drive& drive = drives_[mapping.drive];
    drive.type = mapping.type;
    return mapping.isImage ? AttachImage(drive, mapping) : AttachFolder(drive, mapping);
  }

  const fs::path& Folder() const override { return configuration_.folder; }
  const std::vector<DriveMapping>& Drives() const override { return configuration_.drives; }
  DisplayAdapter Display() const override { return configuration_.display; }

  std::unique_ptr<Dos> NewDos(NameStyle style) override {
    // Starts on C: if there is one, else on the first drive of the configuration, which therefore
    // must not be empty. With only A: and D: that is A:.
    auto dos = std::make_unique<ProgramDos>(drives_, style,
                                            drives_.Find(DRIVE_C) ? DRIVE_C : Drives().front().drive);
    // A working directory outside the folder drives has no DOS path, and the new Dos then stays
    // where it started.
    if (const std::optional<std::string> start = DosPathOf(workingDirectory_, style))
      EnterDirectory(*dos, *start);
    return dos;
  }
  Bios& TheBios() override { return bios_; }
  Clock& TheClock() override { return clock_; }
  Residents& TheResidents() override { return residents_; }

  RealMemory Memory() override { return memory_.View(); }
  std::optional<uint16_t> FirstMemoryBlock() override { return memory_.FirstMemoryBlock(); }

  bool Print(std::string_view text) override {
    const Descriptor printer =
        OpenQuietly(AT_FDCWD, (Folder() / PRINTER_FILE).c_str(), O_WRONLY | O_CREAT | O_APPEND);
    // The position 0 is not where the text lands: on Linux, a pwrite to a file opened with
    // O_APPEND adds to its end whatever the position.
    return printer && WriteFully(printer, 0, AsBytes(text));
  }

  std::string ProgramPath(NameStyle style) override {
    // A program that lies on no folder drive still gets a path: its bare file name in the root of
    // C:, whether or not such a file is there.
    return DosPathOf(program_, style).value_or(RootOf(DRIVE_C) + program_.filename().string());
  }

  std::optional<std::string> DosPathOf(const fs::path& hostPath, NameStyle style) override {
    const DriveMapping* mapping = DriveHolding(Drives(), hostPath);
    if (!mapping) return std::nullopt;
    FolderVolume& volume = folders_.at(mapping->drive).names;
    // With C: at /home/u/c, the path /home/u/c/GAMES/X.TXT becomes GAMES/X.TXT, and the drive's
    // own folder becomes ".".
    const fs::path below = hostPath.lexically_relative(mapping->hostPath);
    std::optional<std::vector<std::string>> names;
    {
      // First try with what is already known, which many threads may do at once. The block ends
      // this lock before the exclusive one below is taken: a shared_mutex cannot be upgraded, and
      // a thread that asked for both would block itself.
      const std::shared_lock lock(namesMutex_);
      names = volume.DosNamesAsKnown(below, style);
    }
    if (!names) {
      const std::lock_guard lock(namesMutex_);
      names = volume.DosNamesOf(below, style);
    }
    if (!names) return std::nullopt;
    return AbsolutePath{mapping->drive, std::move(*names)}.Text();
  }

  void ShowLinksOf(int drive, std::shared_ptr<const DriveLinks> links) override {
    FolderDrive& folder = folders_.at(drive);
    folder.linksHeld = std::move(links);
    // The newVolume function of the drive reads this member at each call, so volumes made from now
    // on get the new rule.
    folder.links = folder.linksHeld.get();
  }

  std::optional<fs::path> HostPathOf(std::string_view dosPath) override {
    // A path without a drive looks up -1, which is no drive's number. The test below must check
    // the result first: substr(2) would throw on a path of fewer than two characters.
    const auto folder = folders_.find(DriveOf(dosPath).value_or(-1));
    AbsolutePath path;
    if (folder == folders_.end() || !path.Follow(dosPath.substr(2))) return std::nullopt;
    const std::lock_guard lock(namesMutex_);
    const std::optional<fs::path> below = folder->second.names.HostPathOf(path.names);
    if (!below) return std::nullopt;
    // Joining an empty path would add a slash at the end, so the drive's root is returned as it
    // was configured.
    return below->empty() ? folder->second.hostPath : folder->second.hostPath / *below;
  }

 private:
  bool AttachFolder(Drive& drive, const DriveMapping& mapping) {
    // O_PATH only pins the folder and needs no permission to read it; O_DIRECTORY refuses a plain
    // file. The identity is then taken from this descriptor and not from the path, so both speak
    // of the same folder.
    Descriptor opened(open(mapping.hostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    if (!opened || fstat(opened.Get(), &status) != 0) return false;
    // The entry is built in place, and a std::map does not move its entries when others are added.
    // The reference that the lambda below keeps relies on this.
    const FolderDrive& folder =
        folders_.try_emplace(mapping.drive, std::move(opened), mapping.hostPath).first->second;
    drive.disk = std::make_unique<BlankDisk>(IsDisketteDrive(mapping.drive));
    drive.newVolume = [&folder, readOnly = mapping.readOnly] {
      return std::make_unique<FolderVolume>(folder.root, readOnly, folder.links);
    };
    // A folder drive has no image to give to its undo records, hence the null pointer and the
    // empty path. newVolume must be set by now, as it is passed on here.
    drive.undo = std::make_unique<DriveUndo>(undoFolder_, IdentityOf(status), nullptr, fs::path(),
                                             drive.newVolume, drive.writeCount);
    drive.hold = HoldOn(IdentityOf(status));
    return true;
  }

  bool AttachImage(Drive& drive, const DriveMapping& mapping) {
    std::unique_ptr<DiskImage> image =
        DiskImage::Open(mapping.hostPath, IsDisketteDrive(mapping.drive), mapping.readOnly);
    struct stat status {};
    if (!image || stat(mapping.hostPath.c_str(), &status) != 0) return false;
    FatFileSystem& fileSystem = fileSystems_.try_emplace(mapping.drive, *image).first->second;
    drive.newVolume = [&fileSystem] { return std::make_unique<FatVolume>(fileSystem); };
    drive.undo =
        std::make_unique<DriveUndo>(undoFolder_, IdentityOf(status), image.get(),
                                    fs::absolute(mapping.hostPath), drive.newVolume, drive.writeCount);
    drive.hold = HoldOn(IdentityOf(status));
    // Ownership moves last, after the uses of image above. The object stays at its address, so the
    // pointer given to DriveUndo still holds.
    drive.disk = std::move(image);
    return true;
  }

  std::function<Claim(std::string_view)> HoldOn(const std::string& driveIdentity) const {
    // The lambda keeps copies of the folder and the identity, not a pointer to the machine. For
    // drive "802-1f" and the name "x" the claim is on "802-1f x", so equal names on different
    // drives do not collide.
    return [folder = Folder(), driveIdentity](std::string_view name) {
      return Claim::Take(folder, driveIdentity + " " + std::string(name));
    };
  }

  // Must stay first: undoFolder_ is initialised from this member, because the constructor's
  // argument has been moved from by then.
  Configuration configuration_;
  UndoFolder undoFolder_;
  MainMemory memory_;
  fs::path program_;
  fs::path workingDirectory_;
  SystemClock clock_;
  Residents residents_;

  std::map<int, FolderDrive> folders_;
  // Shared by those that only read what is known of the folders.
  std::shared_mutex namesMutex_;
  std::map<int, FatFileSystem> fileSystems_;
  // Declared after the two maps so that it is destroyed before them: the newVolume functions in it
  // refer to their entries. bios_ is built on this table and so has to follow it.
  DriveTable drives_;
  DriveBios bios_{drives_};
};

std::unique_ptr<Machine> OpenHostMachine(const Launch& launch, std::string& error) {
  std::optional<Configuration> configuration = ReadConfiguration(launch, error);
  if (!configuration) return nullptr;

  const fs::path& dump = configuration->memoryDump;
  std::optional<MainMemory> memory =
      dump.empty() ? MainMemory::Clean() : MainMemory::OfDump(dump, configuration->memoryReadOnly);
  if (!memory) {
    error = Format("%s cannot be the memory: %s", dump.c_str(), std::strerror(errno));
    return nullptr;
  }

  // From here on dump must not be used, as it refers into the configuration that is moved away.
  // The loop below takes the drives from the machine for the same reason.
  auto machine = std::make_unique<HostMachine>(std::move(*configuration), std::move(*memory), launch);
  for (const DriveMapping& mapping : machine->Drives()) {
    if (machine->Attach(mapping)) continue;
    error = Format("%s cannot be drive %c: %s", mapping.hostPath.c_str(), DriveLetter(mapping.drive),
                   std::strerror(errno));
    return nullptr;
  }
  return machine;
}

}  // namespace

std::unique_ptr<Machine> Machine::Open(const Launch& launch, std::string& error) {
  std::unique_ptr<Machine> machine = OpenHostMachine(launch, error);
  // The line goes to a terminal, and a line of machine.ini or the name of a path may hold anything.
  if (!machine) error = WithoutControlCharacters(error);
  return machine;
}

}  // namespace kavalon
