// The Dos that a machine hands out. Its drives and searches are in program_dos.cpp, its changes to
// directories in program_dos_names.cpp and its handles in program_dos_files.cpp.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/dos/program/change_journal.h"
#include "platform/dos/program/drive_access.h"
#include "platform/dos/program/name_tunnel.h"
#include "platform/dos/program/open_file.h"
#include "platform/dos/program/path_lookup.h"

namespace kavalon {

class ProgramDos : public Dos {
 public:
  ProgramDos(DriveTable& drives, NameStyle style, int currentDrive);

  DosError LastError() const override { return drives_.LastError(); }
  void SetCriticalErrorHandler(CriticalErrorCallback handler) override {
    drives_.SetHandler(std::move(handler));
  }

  DriveType TypeOfDrive(int drive) const override;
  std::optional<std::string> VolumeLabel(int drive) override;
  std::optional<int64_t> FreeBytes(int drive) override;

  int CurrentDrive() const override { return currentDrive_; }
  bool SetCurrentDrive(int drive) override;
  std::string CurrentDirectory(int drive) const override;
  bool ChangeDirectory(std::string_view path) override;
  std::optional<std::string> FullPath(std::string_view path) const override;

  std::optional<std::vector<FindRecord>> Find(std::string_view pattern, FileAttributes attributes) override;
  std::optional<FileStatus> Status(std::string_view path) override;
  bool IsSameFile(std::string_view path, std::string_view otherPath) override;

  bool SetAttributes(std::string_view path, FileAttributes attributes) override;
  bool CopyHostPermissions(std::string_view fromPath, std::string_view toPath) override;
  bool Rename(std::string_view path, std::string_view newPath) override;
  bool Replace(std::string_view path, std::string_view newPath) override;
  bool ChangeExtension(std::string_view path, std::string_view extension) override;
  bool Delete(std::string_view path) override;
  bool MakeDirectory(std::string_view path) override;
  bool RemoveDirectory(std::string_view path) override;
  bool Commit(std::string_view path) override;

  FileHandle Open(std::string_view path, FileAccess access, OpenAction action) override;
  bool Close(FileHandle file) override;
  int32_t Read(FileHandle file, ByteSpan buffer) override;
  int32_t Write(FileHandle file, ByteView bytes) override;
  int32_t Seek(FileHandle file, int32_t offset, SeekOrigin origin) override;
  int32_t Length(FileHandle file) override;
  bool Truncate(FileHandle file, int32_t length) override;
  bool ReadPastEnd(FileHandle file, ByteSpan buffer) override;
  std::optional<DosTimestamp> FileTime(FileHandle file) override;
  bool SetFileTime(FileHandle file, DosTimestamp time) override;
  bool CommitFile(FileHandle file) override;
  std::optional<FileIdentity> HostFileOf(FileHandle file) override;

  void BeginChange(std::string_view path) override;
  bool EndChange(ChangeEnd end) override;
  void SetWaitsForOtherChanges(bool waits) override { journal_.SetWaitsForOtherChanges(waits); }
  std::vector<UnfinishedChange> TakeUnfinishedChanges() override;
  std::optional<std::filesystem::path> FullMachineFolder() const override {
    return journal_.FullMachineFolder();
  }

  Claim HoldFile(std::string_view path) override;

 private:
  Result<AbsolutePath> Parse(std::string_view path) const;
  // Runs an operation that takes the volume and the parsed path.
  template <typename Operation,
            typename Outcome = std::invoke_result_t<Operation, Volume&, const AbsolutePath&>>
  Outcome OnPath(std::string_view path, Intent intent, const Operation& operation) {
    const Result<AbsolutePath> parsed = Parse(path);
    if (path.empty() || !parsed) {
      drives_.Fail(parsed ? DosError::PATH_NOT_FOUND : parsed.Error());
      return LastError();
    }
    return drives_.Run(parsed->drive, intent, [&](Volume& volume) { return operation(volume, *parsed); });
  }

  Result<std::vector<FindRecord>> Search(Volume& volume, AbsolutePath pattern, FileAttributes attributes);

  // The names for a file or directory that is to be made at the place.
  Result<Entry> NewEntryAt(const Place& place) const;
  Result<Entry> NewEntryAsSpelt(std::string_view name) const;
  // A rename, or one onto the file that it replaces.
  bool MoveByName(std::string_view path, std::string_view newPath, bool replaces);
  DosError Move(Volume& volume, const Place& source, const Place& target);
  DosError MoveOnto(Volume& volume, const Place& source, const Place& target);
  DosError Remove(Volume& volume, const Place& place);

  Result<OpenedFile> OpenAt(const Place& place, FileAccess access, OpenAction action,
                            const std::optional<JournaledFile>& named);
  Result<FileHandle> OpenHere(std::string_view name);
  FileHandle HandleFor(int drive, const DriveMoment& moment, OpenedFile opened, FileAccess access,
                       std::optional<AbsolutePath> path = std::nullopt);
  // The open file that a handle stands for, as DOS keeps it in its system file table; null, with the error
  // noted, for a handle that is not open.
  OpenFile* FindSystemFileEntry(FileHandle file);
  size_t FreeSlotFor(const ChangeStamp& stamp);

  DriveAccess drives_;
  NameStyle style_;
  int currentDrive_;
  std::array<AbsolutePath, DRIVE_COUNT> currentDirectories_;
  // The current directory, and when its path was last followed. A scan opens one name after another there,
  // and would spend more on checking the way down than on the files.
  DirectoryPointer here_;
  DriveMoment hereKnownAt_;
  NameTunnel tunnel_;
  std::vector<std::unique_ptr<OpenFile>> files_;
  // Changes left open are put back when it goes.
  ChangeJournal journal_{drives_, style_};
};

}  // namespace kavalon
