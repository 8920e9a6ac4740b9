// What a Dos needs of a drive's file system, be it a host folder or a FAT image. Paths, handles, buffers and
// DOS's rules on what may be done to a file all lie above this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/names/entry.h"
#include "platform/dos/result.h"
#include "platform/posix/change_stamp.h"
#include "platform/posix/file_identity.h"

namespace kavalon {

constexpr FileAttributes CHANGEABLE_ATTRIBUTES =
    ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_ARCHIVE;

class VolumeFile {
 public:
  virtual ~VolumeFile() = default;

  virtual Result<int64_t> Size() = 0;
  // The count read, short only at the end of the file.
  virtual Result<size_t> ReadAt(int64_t position, ByteSpan buffer) = 0;
  // All or, for want of room, nothing.
  virtual DosError WriteAt(int64_t position, ByteView bytes) = 0;
  // What is added reads as zeros.
  virtual DosError Resize(int64_t size) = 0;
  virtual DosError ReadPastEnd(ByteSpan buffer) = 0;
  virtual Result<DosTimestamp> Time() = 0;
  virtual DosError SetTime(DosTimestamp time) = 0;
  // Puts what was written on the disk, with the file's time and attributes.
  virtual DosError Flush() = 0;
  // Keeps every other program's change to the file waiting until this is closed, first waiting for one that
  // is under way, or, when it may not wait, false when there is one. The hold ends with the process however
  // it ends. An image's files need none, since a change holds the image's write turn, and a host without
  // locks gives none.
  virtual bool HoldAgainstOtherChanges(bool /*mayWait*/) { return true; }
  // None for a file in a disk image.
  virtual std::optional<FileIdentity> HostFile() const { return std::nullopt; }
  // As BirthOf gives it: 0 for a file in a disk image, or where the host keeps no such time.
  virtual int64_t HostBirth() const { return 0; }
  // The same file, whatever it is named now, opened anew; to be written even where it is read-only, which it
  // stays. Not found where no name leads to it any more. Refused for a file in a disk image, which is reached
  // by its name.
  virtual Result<std::unique_ptr<VolumeFile>> Reopen(FileAccess /*access*/) {
    return DosError::ACCESS_DENIED;
  }
};

struct OpenedFile {
  std::unique_ptr<VolumeFile> file;
  int64_t size = 0;
  ChangeStamp stamp;  // where the volume can tell that a file has not changed
};

// The same for a file or directory on whichever drive it is seen.
struct EntryIdentity {
  FileIdentity hostFile;
  uint64_t placeInImage = 0;
  int64_t hostBirth = 0;  // of the host file, as BirthOf gives it

  bool operator==(const EntryIdentity&) const = default;
};

// Who owns a host file and who may use it.
struct HostPermissions {
  uint32_t owner = 0;
  uint32_t group = 0;
  uint32_t mode = 0;
};

class Directory;
using DirectoryPointer = std::shared_ptr<Directory>;

// Directories and their entries are good until the volume's End. A new entry has a stored name that no
// other has, and a short name only where a certain one is wished for.
class Directory {
 public:
  virtual ~Directory() = default;

  // Without "." and "..".
  virtual Result<std::vector<Entry>> List() = 0;
  virtual Result<Entry> Lookup(std::string_view name, NameStyle style) = 0;
  virtual Result<DirectoryPointer> Enter(const Entry& entry) = 0;

  virtual Result<FileStatus> Status(const Entry& entry) = 0;
  virtual DosError SetAttributes(const Entry& entry, FileAttributes attributes) = 0;
  virtual Result<EntryIdentity> Identity(const Entry& entry) = 0;
  // The files of an image have none.
  virtual std::optional<HostPermissions> Permissions(const Entry& /*entry*/) { return std::nullopt; }
  // Whether the file is read-only stays as it is.
  virtual DosError SetPermissions(const Entry& /*entry*/, const HostPermissions& /*permissions*/) {
    return DosError::NONE;
  }

  // Refuses to open a read-only file for writing.
  virtual Result<OpenedFile> Open(const Entry& entry, FileAccess access) = 0;
  // For reading, by what is remembered of the directory and without asking whether that still holds. This
  // alone may be called after End. FILE_NOT_FOUND where nothing is remembered.
  virtual Result<OpenedFile> OpenAsLastSeen(std::string_view /*name*/, NameStyle /*style*/) {
    return DosError::FILE_NOT_FOUND;
  }
  virtual Result<OpenedFile> Create(const Entry& newEntry) = 0;
  virtual DosError MakeDirectory(const Entry& newEntry) = 0;
  // A file, or an empty directory.
  virtual DosError Remove(const Entry& entry) = 0;
  // The target is a directory of the same volume, and does not lie below the entry.
  virtual DosError Move(const Entry& entry, Directory& target, const Entry& newEntry) = 0;
  // The same onto a file of the target that it replaces, in one step: the name never lacks a file. None where
  // the file system cannot do that.
  virtual std::optional<DosError> MoveOnto(const Entry& /*entry*/, Directory& /*target*/,
                                           const Entry& /*replaced*/) {
    return std::nullopt;
  }
  // Puts the changes to its names on the disk.
  virtual DosError Commit() = 0;
};

enum class Intent { LOOK, CHANGE };

// It serves one Dos. Every use of it, its directories and its files lies between a Begin and an End.
class Volume {
 public:
  virtual ~Volume() = default;

  // No End follows a failure.
  virtual DosError Begin(Intent intent) = 0;
  virtual void End() = 0;

  // There is one even when the file system cannot be read.
  virtual DirectoryPointer Root() = 0;
  virtual Result<EntryIdentity> RootIdentity() = 0;
  // Empty when there is none.
  virtual Result<std::string> Label() = 0;
  virtual Result<int64_t> FreeBytes() = 0;
};

}  // namespace kavalon
