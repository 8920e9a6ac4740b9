// A Dos and a Bios that pass everything on, but for the call that the test wants to fail.
//
//   FaultyDos dos(machine.TheDos());
//   dos.write.FailAt(2);  // the second write from now on
//   ...
//   EXPECT_TRUE(dos.write.HasStruck());
#pragma once

#include <functional>
#include <utility>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

namespace kavalon {

// Counts the calls of one kind. A call that fails does nothing.
class Fault {
 public:
  // Counting from 1 and from now: that call and the times - 1 after it fail.
  void FailAt(int nth, int times = 1) { nth_ = nth, times_ = times, calls_ = 0; }
  // INT32_MAX is no danger to the arithmetic, because Strikes subtracts nth_ from the count and
  // never adds times_ to nth_.
  void FailFrom(int nth) { FailAt(nth, INT32_MAX); }
  // Runs before each call of the kind, to look at the machine just then, until Clear.
  void BeforeEach(std::function<void()> look) { look_ = std::move(look); }
  // Also drops the BeforeEach callback, which FailAt leaves in place.
  void Clear() { *this = Fault(); }
  // Counts since the last FailAt or Clear, including the calls that failed.
  int Calls() const { return calls_; }
  // Without the test of times_, a fault that was never set would count as struck, since calls_ >=
  // 0 holds from the start.
  bool HasStruck() const { return times_ > 0 && calls_ >= nth_; }

  // Counts a call, and says whether it fails.
  bool Strikes() {
    // The callback runs before the count goes up, so Calls() read from inside it leaves out the
    // current call.
    if (look_) look_();
    // After FailAt(2, 3), calls 2, 3 and 4 fail: call 1 is below nth_, and call 5 gives 5 - 2 = 3,
    // which is not below 3.
    return ++calls_ >= nth_ && calls_ - nth_ < times_;
  }

 private:
  // With both at zero nothing fails, as no difference is below a times_ of 0.
  int nth_ = 0;
  int times_ = 0;
  int calls_ = 0;
  std::function<void()> look_;
};

// Wraps another Dos. Operations that can fail go through Passes with the Fault of their kind; the
// rest are handed on uncounted.
class FaultyDos : public Dos {
 public:
  // Only a reference is kept, so the wrapped Dos must outlive this object.
  explicit FaultyDos(Dos& dos) : dos_(dos) {}

  // One counter can serve several operations: rename also counts Replace and ChangeExtension, and
  // read also counts ReadPastEnd. The n-th call is the n-th of them all together.
  Fault open, read, write, rename, remove, setAttributes;
  Fault cut;  // Truncate, and a write of no bytes
  Fault commit;

  // Answers for the latest counted call. If that one was made to fail, the wrapped Dos never saw
  // it and has no error to report, so one is supplied here.
  DosError LastError() const override { return struck_ ? DosError::ACCESS_DENIED : dos_.LastError(); }
  void SetCriticalErrorHandler(CriticalErrorCallback handler) override {
    dos_.SetCriticalErrorHandler(std::move(handler));
  }
  DriveType TypeOfDrive(int drive) const override { return dos_.TypeOfDrive(drive); }
  std::optional<std::string> VolumeLabel(int drive) override { return dos_.VolumeLabel(drive); }
  std::optional<int64_t> FreeBytes(int drive) override { return dos_.FreeBytes(drive); }
  int CurrentDrive() const override { return dos_.CurrentDrive(); }
  bool SetCurrentDrive(int drive) override { return dos_.SetCurrentDrive(drive); }
  std::string CurrentDirectory(int drive) const override { return dos_.CurrentDirectory(drive); }
  bool ChangeDirectory(std::string_view path) override { return dos_.ChangeDirectory(path); }
  std::optional<std::string> FullPath(std::string_view path) const override { return dos_.FullPath(path); }
  std::optional<std::vector<FindRecord>> Find(std::string_view pattern, FileAttributes attributes) override {
    return dos_.Find(pattern, attributes);
  }
  std::optional<FileStatus> Status(std::string_view path) override { return dos_.Status(path); }
  bool IsSameFile(std::string_view path, std::string_view otherPath) override {
    return dos_.IsSameFile(path, otherPath);
  }
  bool SetAttributes(std::string_view path, FileAttributes attributes) override {
    // The && keeps a failing call from reaching the wrapped Dos, so nothing on disk changes.
    return Passes(setAttributes) && dos_.SetAttributes(path, attributes);
  }
  bool Rename(std::string_view path, std::string_view newPath) override {
    return Passes(rename) && dos_.Rename(path, newPath);
  }
  bool Replace(std::string_view path, std::string_view newPath) override {
    return Passes(rename) && dos_.Replace(path, newPath);
  }
  bool ChangeExtension(std::string_view path, std::string_view extension) override {
    return Passes(rename) && dos_.ChangeExtension(path, extension);
  }
  bool CopyHostPermissions(std::string_view fromPath, std::string_view toPath) override {
    return dos_.CopyHostPermissions(fromPath, toPath);
  }
  bool Delete(std::string_view path) override { return Passes(remove) && dos_.Delete(path); }
  bool MakeDirectory(std::string_view path) override { return dos_.MakeDirectory(path); }
  bool RemoveDirectory(std::string_view path) override { return dos_.RemoveDirectory(path); }
  bool Commit(std::string_view path) override { return dos_.Commit(path); }
  FileHandle Open(std::string_view path, FileAccess access, OpenAction action) override {
    return Passes(open) ? dos_.Open(path, access, action) : NO_FILE;
  }
  bool Close(FileHandle file) override { return dos_.Close(file); }
  int32_t Read(FileHandle file, ByteSpan buffer) override {
    return Passes(read) ? dos_.Read(file, buffer) : -1;
  }
  int32_t Write(FileHandle file, ByteView bytes) override {
    // In DOS, writing no bytes sets the file's end at the current position, so it counts as a cut.
    // After write.FailAt(1), an empty write passes and the next write with bytes fails.
    return Passes(bytes.empty() ? cut : write) ? dos_.Write(file, bytes) : -1;
  }
  int32_t Seek(FileHandle file, int32_t offset, SeekOrigin origin) override {
    return dos_.Seek(file, offset, origin);
  }
  int32_t Length(FileHandle file) override { return dos_.Length(file); }
  bool Truncate(FileHandle file, int32_t length) override {
    return Passes(cut) && dos_.Truncate(file, length);
  }
  bool ReadPastEnd(FileHandle file, ByteSpan buffer) override {
    return Passes(read) && dos_.ReadPastEnd(file, buffer);
  }
  std::optional<DosTimestamp> FileTime(FileHandle file) override { return dos_.FileTime(file); }
  bool SetFileTime(FileHandle file, DosTimestamp time) override { return dos_.SetFileTime(file, time); }
  bool CommitFile(FileHandle file) override { return Passes(commit) && dos_.CommitFile(file); }
  std::optional<FileIdentity> HostFileOf(FileHandle file) override { return dos_.HostFileOf(file); }
  void BeginChange(std::string_view path) override { dos_.BeginChange(path); }
  bool EndChange(ChangeEnd end) override { return dos_.EndChange(end); }
  std::vector<UnfinishedChange> TakeUnfinishedChanges() override { return dos_.TakeUnfinishedChanges(); }
  std::optional<std::filesystem::path> FullMachineFolder() const override { return dos_.FullMachineFolder(); }
  Claim HoldFile(std::string_view path) override { return dos_.HoldFile(path); }

 private:
  bool Passes(Fault& fault) {
    // Set on every counted call, so a later one that passes clears the failure again and LastError
    // goes back to the wrapped Dos.
    struck_ = fault.Strikes();
    return !struck_;
  }

  Dos& dos_;
  bool struck_ = false;
};

// What a failure message calls a kind of call.
inline const char* CallName(Fault FaultyDos::*kind) {
  // Found by ForEachFailingCall through the argument's type. The array's type is spelled out
  // because the members' addresses sit in nested braces, from which it couldn't be deduced.
  const std::pair<Fault FaultyDos::*, const char*> names[] = {
      {&FaultyDos::open, "open"},     {&FaultyDos::read, "read"},
      {&FaultyDos::write, "write"},   {&FaultyDos::rename, "rename"},
      {&FaultyDos::remove, "remove"}, {&FaultyDos::setAttributes, "attribute"},
      {&FaultyDos::cut, "cut"}};
  for (const auto& [fault, name] : names) {
    if (fault == kind) return name;
  }
  return "other";
}

// Wraps another Bios, with each transfer counted twice: under its direction and under transfer. A
// test can thus fail the third read, or the third transfer of either direction.
class FaultyBios : public Bios {
 public:
  explicit FaultyBios(Bios& bios) : bios_(bios) {}

  // BIOS commands and absolute transfers alike. A verify is a read; resets are not counted.
  Fault read, write;
  Fault transfer;  // both together
  // The status that failing calls report; a test may set another one before the work starts.
  DiskStatus failure = DISK_CONTROLLER_FAILURE;

  DiskStatus Disk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                  ByteSpan buffer) override {
    const bool isReset = command == DiskCommand::RESET || command == DiskCommand::ALTERNATE_RESET;
    // Whatever is neither a reset nor a WRITE counts as a read. A reset returns to the wrapped
    // Bios without touching the counters, so retries that reset in between don't shift the
    // numbering.
    if (!isReset && Strikes(command == DiskCommand::WRITE ? write : read)) return failure;
    return bios_.Disk(command, biosDrive, address, count, buffer);
  }
  std::optional<DiskGeometry> DriveParameters(int biosDrive) override {
    return bios_.DriveParameters(biosDrive);
  }
  uint16_t AbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteSpan buffer) override {
    // Absolute transfers carry the BIOS status in the high byte of their result: a status of 0x04
    // comes back as 0x0400.
    return Strikes(read) ? failure << 8 : bios_.AbsoluteRead(dosDrive, form, firstSector, buffer);
  }
  uint16_t AbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector, ByteView bytes) override {
    return Strikes(write) ? failure << 8 : bios_.AbsoluteWrite(dosDrive, form, firstSector, bytes);
  }
  bool LockVolume(int biosDrive) override { return bios_.LockVolume(biosDrive); }
  bool UnlockVolume(int biosDrive) override { return bios_.UnlockVolume(biosDrive); }

 private:
  bool Strikes(Fault& kind) {
    // Stored first so that both counters advance on every transfer. Joining the two calls directly
    // with || would skip the second whenever the first strikes, and its count would fall behind.
    const bool ofKind = kind.Strikes();
    return transfer.Strikes() || ofKind;
  }

  Bios& bios_;
};

// What a failure message calls a kind of call.
inline const char* CallName(Fault FaultyBios::*kind) {
  // Pointers to members can't be used in a switch, so they are compared one by one.
  if (kind == &FaultyBios::read) return "read";
  return kind == &FaultyBios::write ? "write" : "transfer";
}

}  // namespace kavalon
