/*
 * Keeps a test machine's make-up in two maps, writes them out as machine.ini and opens a machine
 * from that folder only when one is next asked for. A change of drives, settings or program
 * rewrites the file and clears isCurrent_; Current() then appends a new Opened to opened_, so
 * references into the earlier ones stay valid. The file helpers use a Dos of their own from the
 * current Opened, and Put and MakeDirectory go straight to the host where the path has a host
 * path.
 */
#include "tests/support/machine/temp_machine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "base/dos_path.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

void Require(bool done, std::string_view what, std::string_view path) {
  if (!done) throw std::runtime_error("cannot " + std::string(what) + " " + std::string(path));
}

// The form of a value in machine.ini: "d" with "readonly" gives "d, readonly", and without options
// the path stands alone.
std::string WithOptions(const fs::path& path, std::string_view options) {
  return options.empty() ? path.string() : path.string() + ", " + std::string(options);
}

// Passes calls on to the opened machine, except that a fake clock takes precedence. The clock is
// held as a reference to the owner's pointer and looked at on each call, so a fake clock set later
// also reaches machines that are already open. The owner's pointer must therefore outlive this
// object.
class MachineWithClock : public Machine {
 public:
  MachineWithClock(std::unique_ptr<Machine> machine, const std::unique_ptr<FakeClock>& clock)
      : machine_(std::move(machine)), clock_(clock) {}

  Clock& TheClock() override { return clock_ ? *clock_ : machine_->TheClock(); }

  const fs::path& Folder() const override { return machine_->Folder(); }
  const std::vector<DriveMapping>& Drives() const override { return machine_->Drives(); }
  DisplayAdapter Display() const override { return machine_->Display(); }
  std::unique_ptr<Dos> NewDos(NameStyle style) override { return machine_->NewDos(style); }
  Bios& TheBios() override { return machine_->TheBios(); }
  Residents& TheResidents() override { return machine_->TheResidents(); }
  RealMemory Memory() override { return machine_->Memory(); }
  std::optional<uint16_t> FirstMemoryBlock() override { return machine_->FirstMemoryBlock(); }
  bool Print(std::string_view text) override { return machine_->Print(text); }
  std::string ProgramPath(NameStyle style) override { return machine_->ProgramPath(style); }
  std::optional<std::string> DosPathOf(const fs::path& hostPath, NameStyle style) override {
    return machine_->DosPathOf(hostPath, style);
  }
  std::optional<fs::path> HostPathOf(std::string_view dosPath) override {
    return machine_->HostPathOf(dosPath);
  }
  void ShowLinksOf(int drive, std::shared_ptr<const DriveLinks> links) override {
    machine_->ShowLinksOf(drive, std::move(links));
  }

 private:
  std::unique_ptr<Machine> machine_;
  const std::unique_ptr<FakeClock>& clock_;
};

std::unique_ptr<Machine> OpenMachine(const Launch& launch) {
  std::string error;
  std::unique_ptr<Machine> machine = Machine::Open(launch, error);
  if (!machine) throw std::runtime_error(error);
  return machine;
}

}  // namespace

struct TempMachine::Opened {
  Opened(const Launch& launch, const std::unique_ptr<FakeClock>& clock)
      : machine(OpenMachine(launch), clock) {}

  // Must stay the first member: the initializers of the Dos members below call it, and being
  // destroyed in reverse order they go before it.
  MachineWithClock machine;
  std::unique_ptr<Dos> shortDos = machine.NewDos(NameStyle::SHORT);
  std::unique_ptr<Dos> longDos = machine.NewDos(NameStyle::LONG);
  // Put and Get leave the test's current directory, handler and last error alone.
  std::unique_ptr<Dos> ownDos = machine.NewDos(NameStyle::LONG);
};

// The map starts with C: on the folder "c", so the first machine.ini that Reconfigure() writes
// still lists it. The machine opened here is dropped at once, and isCurrent_ stays false until
// something is asked for.
TempMachine::TempMachine() : drives_{{'C', "c"}}, program_(Folder() / "c" / "TEST.EXE") {
  OpenMachine({.machineFolder = Folder()});
}

// Defined here because destroying opened_ needs the complete Opened, which the header only
// declares.
TempMachine::~TempMachine() = default;

// For 'D' and "readonly" this makes the folder "d" and leads to the line "D = d, readonly". The
// name is written relative to the machine's folder.
fs::path TempMachine::AddFolderDrive(char letter, std::string_view options) {
  fs::path path = Folder() / std::string(1, ToLower(letter));
  fs::create_directories(path);
  MapDrive(letter, path.filename(), options);
  return path;
}

TestImage TempMachine::AddImageDrive(char letter, DiskFormat format, std::string_view options) {
  // The other overload writes and maps an empty image file first; its path then goes to the
  // TestImage together with the format.
  return {AddImageDrive(letter, ByteView(), options), format};
}

fs::path TempMachine::AddImageDrive(char letter, ByteView image, std::string_view options) {
  fs::path path = Folder() / (ToLower(letter) + std::string(".img"));
  WriteHostFile(path, image);
  MapDrive(letter, path.filename(), options);
  return path;
}

void TempMachine::MapDrive(char letter, const fs::path& hostPath, std::string_view options) {
  drives_[ToUpper(letter)] = WithOptions(hostPath, options);
  Reconfigure();
}

fs::path TempMachine::SetMemory(ByteView dump, std::string_view options) {
  fs::path path = Folder() / "memory.bin";
  WriteHostFile(path, dump);
  settings_["memory"] = WithOptions(path.filename(), options);
  Reconfigure();
  return path;
}

// The path is resolved on the machine as it is before the change, and the program is kept as a
// host path. It has to be on a drive with host paths, or HostPath() throws.
void TempMachine::SetProgram(std::string_view dosPath) {
  MakeDirectory(DirectoryOf(FullPath(dosPath)));
  program_ = HostPath(dosPath);
  Reconfigure();
}

// Needs no Reconfigure(), because open machines look through the pointer. Further calls return the
// same clock.
FakeClock& TempMachine::UseFakeClock() {
  if (!clock_) clock_ = std::make_unique<FakeClock>();
  return *clock_;
}

Machine& TempMachine::TheMachine() { return Current().machine; }

Dos& TempMachine::TheDos(NameStyle style) {
  return style == NameStyle::SHORT ? *Current().shortDos : *Current().longDos;
}

void TempMachine::MakeDirectory(std::string_view path) {
  const std::string full = FullPath(path);
  if (IsDirectory(OwnDos(), full)) return;
  MakeDirectory(DirectoryOf(full));
  const std::optional<fs::path> hostPath = TheMachine().HostPathOf(full);
  Require(hostPath ? fs::create_directory(*hostPath) : OwnDos().MakeDirectory(full), "make", path);
}

void TempMachine::Put(std::string_view path, ByteView bytes) {
  const std::string full = FullPath(path);
  MakeDirectory(DirectoryOf(full));
  if (const std::optional<fs::path> hostPath = TheMachine().HostPathOf(full))
    return WriteHostFile(*hostPath, bytes);
  // Without a host path, as on an image drive, the bytes have to go through the Dos itself.
  Require(DosFile(OwnDos(), full, FileAccess::READ_WRITE, OpenAction::REPLACE).Append(bytes), "write", path);
}

void TempMachine::LeaveHalfChanged(std::string_view path, ByteView bytes) {
  // Leaves no machine current before the fork, so TheDos() in the child opens one that belongs to
  // the child alone.
  Restart();
  const pid_t child = fork();
  if (child == 0) {
    Dos& dos = TheDos();
    dos.BeginChange(path);
    const bool written = DosFile(dos, path, FileAccess::READ_WRITE).WriteAt(0, bytes);
    // _exit runs no destructors, so the child's Dos is never closed down and the change stays
    // begun. The exit status only tells the parent whether the bytes were written.
    _exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  int status = 0;
  Require(waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS,
          "change half", path);
  Restart();
}

Bytes TempMachine::Get(std::string_view path) { return AsBytes(GetText(path)).ToBytes(); }

std::string TempMachine::GetText(std::string_view path) {
  std::optional<std::string> text = ReadWholeFile(OwnDos(), path);
  Require(text.has_value(), "read", path);
  return std::move(*text);
}

bool TempMachine::Exists(std::string_view path) { return PathExists(OwnDos(), path); }

fs::path TempMachine::HostPath(std::string_view path) {
  std::optional<fs::path> hostPath = TheMachine().HostPathOf(FullPath(path));
  Require(hostPath.has_value(), "find", path);
  return std::move(*hostPath);
}

fs::path TempMachine::CopyIn(const fs::path& hostFolder, std::string_view directory,
                             std::initializer_list<std::string_view> names) {
  MakeDirectory(directory);
  fs::path target = HostPath(directory);
  constexpr fs::copy_options OPTIONS = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  // An empty list means the whole folder, and the loop below then has nothing to do.
  if (names.size() == 0) fs::copy(hostFolder, target, OPTIONS);
  for (const std::string_view name : names) fs::copy(hostFolder / name, target / name, OPTIONS);
  return target;
}

Command TempMachine::CommandOf(std::vector<std::string> arguments) const {
  return {.arguments = std::move(arguments),
          .environment = {"KAVALON_MACHINE=" + Folder().string(),
                          "XDG_DATA_HOME=" + (Folder() / "data").string()},
          .workingDirectory = Folder()};
}

void TempMachine::Reconfigure() {
  std::string text = "[drives]\n";
  // The parentheses matter: letter + " = " would add the character's code to a pointer instead of
  // joining text.
  for (const auto& [letter, value] : drives_) text += letter + (" = " + value) + "\n";
  text += "[machine]\n";
  for (const auto& [key, value] : settings_) text += key + " = " + value + "\n";
  WriteHostFile(Folder() / "machine.ini", AsBytes(text));
  // Only the flag is cleared. The entries in opened_ stay alive for the tests that still hold
  // references into them.
  isCurrent_ = false;
}

void TempMachine::EndProgram() {
  // Destroys the current machine with its Dos objects, so references to them end here. When the
  // flag is already clear, the last entry is of an earlier program and is left alone.
  if (isCurrent_) opened_.pop_back();
  isCurrent_ = false;
}

TempMachine::Opened& TempMachine::Current() {
  if (!isCurrent_)
    opened_.push_back(
        std::make_unique<Opened>(Launch{.machineFolder = Folder(), .program = program_}, clock_));
  // Set only once opening has succeeded, so after an exception the next call tries again.
  isCurrent_ = true;
  return *opened_.back();
}

Dos& TempMachine::OwnDos() { return *Current().ownDos; }

std::string TempMachine::FullPath(std::string_view path) {
  std::optional<std::string> full = OwnDos().FullPath(path);
  Require(full.has_value(), "understand", path);
  return std::move(*full);
}

}  // namespace kavalon
