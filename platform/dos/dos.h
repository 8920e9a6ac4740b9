// DOS as one program sees it: the drives, a current drive with a current directory on each, open files
// and a critical-error handler. One Dos serves one thread at a time; a machine can have many.
//
// A path is absolute or relative, with '\' or '/', and matches without regard to case. Short names are in
// the OEM code page, long names in the ANSI code page. No operation throws.
//
// What another process changes shows in every operation on a path. Only an open file, and the meaning of a
// bare name that is opened for reading, may lag by a few milliseconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/dos_date.h"
#include "base/file_types.h"
#include "platform/machine/claim.h"
#include "platform/posix/file_identity.h"

namespace kavalon {

// The names that searches and current directories are given in. Paths are accepted in both.
enum class NameStyle { SHORT, LONG };

enum class DriveType { ABSENT, REMOVABLE, FIXED, REMOTE, CD_ROM };

enum class OpenAction {
  EXISTING,           // fails when the file is missing
  CREATE_IF_MISSING,  // keeps what is there
  REPLACE,            // creates the file, or empties it
  CREATE_NEW,         // fails when the file exists
};

enum class DosError {
  NONE,
  FILE_NOT_FOUND,
  PATH_NOT_FOUND,
  ACCESS_DENIED,
  INVALID_HANDLE,
  INVALID_DRIVE,
  INVALID_NAME,
  ALREADY_EXISTS,
  NOT_SAME_DEVICE,
  DIRECTORY_NOT_EMPTY,
  DISK_FULL,
  INVALID_DATA,      // the file system is damaged at this place
  INVALID_FUNCTION,  // the drive cannot do what was asked
  // Critical errors. The handler has seen these before the operation fails with them.
  WRITE_PROTECTED,
  UNKNOWN_MEDIA,
  SECTOR_NOT_FOUND,
  WRITE_FAULT,
  READ_FAULT,
};

struct CriticalError {
  int code;  // DOS's own number: 0 write-protect error ... 7 unknown media type ... 11 read fault
  int drive;
};
// After IGNORE the operation fails.
enum class CriticalErrorAnswer { IGNORE, RETRY };
using CriticalErrorCallback = std::function<CriticalErrorAnswer(CriticalError)>;

struct FindRecord {
  std::string name;
  bool isDirectory = false;
};

// The search attributes that leave nothing out.
constexpr FileAttributes FIND_EVERYTHING = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_DIRECTORY;

// How a change to a file ends: on the disk, or put back as it was before its BeginChange.
enum class ChangeEnd { KEEP, UNDO };

// A file that a program left in the middle of a change, found at a drive's first use: put back as it was
// before the change, or, where that could not be done (as on a drive that is read-only), left as it is,
// with its record kept for the next program. One that was changed since, by another program or from a copy,
// is left as it is too, and its record is kept aside, never to be put back.
struct UnfinishedChange {
  std::string path;
  bool isPutBack = true;
  bool isChangedSince = false;
  bool operator==(const UnfinishedChange&) const = default;
};

struct FileStatus {
  FileAttributes attributes = ATTRIBUTE_NORMAL;
  int64_t size = 0;
  DosTimestamp time;
};

class Dos {
 public:
  virtual ~Dos() = default;

  // Why the last failed operation failed.
  virtual DosError LastError() const = 0;
  // Without a handler every critical error is ignored.
  virtual void SetCriticalErrorHandler(CriticalErrorCallback handler) = 0;

  virtual DriveType TypeOfDrive(int drive) const = 0;
  virtual std::optional<std::string> VolumeLabel(int drive) = 0;
  virtual std::optional<int64_t> FreeBytes(int drive) = 0;

  virtual int CurrentDrive() const = 0;
  // Fails, and changes nothing, for an absent drive.
  virtual bool SetCurrentDrive(int drive) = 0;
  // Such as "C:\" or "C:\DOS".
  virtual std::string CurrentDirectory(int drive) const = 0;
  // Sets the current directory of the path's drive. The current drive stays.
  virtual bool ChangeDirectory(std::string_view path) = 0;
  // The absolute form of a path, without "." and "..". It need not exist.
  virtual std::optional<std::string> FullPath(std::string_view path) const = 0;

  // Every entry that find-first and find-next would give for a path ending in a wildcard pattern, in a
  // fixed order, "." and ".." included below a root. Hidden files, system files and directories are listed
  // only when the attributes name them. None when the directory cannot be read.
  virtual std::optional<std::vector<FindRecord>> Find(std::string_view pattern,
                                                      FileAttributes attributes) = 0;
  virtual std::optional<FileStatus> Status(std::string_view path) = 0;
  // Whether both paths lead to one existing file or directory, however they are spelt and by whichever
  // drive letters.
  virtual bool IsSameFile(std::string_view path, std::string_view otherPath) = 0;

  virtual bool SetAttributes(std::string_view path, FileAttributes attributes) = 0;
  // For a file that is to take another's place: gives it the other's owner and rights on the host, of which
  // DOS knows nothing. Its attributes stay.
  virtual bool CopyHostPermissions(std::string_view fromPath, std::string_view toPath) = 0;
  // Never replaces a file, and stays on one drive.
  virtual bool Rename(std::string_view path, std::string_view newPath) = 0;
  // A rename onto a file, read-only or not, that it replaces in one step, so that a program ended at any
  // moment leaves the name with the old file or the new one. Fails with INVALID_FUNCTION where the drive
  // cannot do that (an image); MoveOver (files.h) does what can be done there.
  virtual bool Replace(std::string_view path, std::string_view newPath) = 0;
  // A rename that keeps the rest of the file's full name, also where the program knows only an alias. The
  // extension is such as ".BAK".
  virtual bool ChangeExtension(std::string_view path, std::string_view extension) = 0;
  // Refuses a read-only file.
  virtual bool Delete(std::string_view path) = 0;
  virtual bool MakeDirectory(std::string_view path) = 0;
  virtual bool RemoveDirectory(std::string_view path) = 0;
  // Puts on the disk what has been written to the file at the path, or, for a directory, the names made,
  // renamed and removed in it, as DOS's commit does: a power cut afterwards loses none of it.
  virtual bool Commit(std::string_view path) = 0;

  // NO_FILE on failure. A read-only file cannot be opened for writing.
  virtual FileHandle Open(std::string_view path, FileAccess access, OpenAction action) = 0;
  virtual bool Close(FileHandle file) = 0;
  // The count read, short only at the end of the file, or -1. Small reads come from a buffer.
  virtual int32_t Read(FileHandle file, ByteSpan buffer) = 0;
  // The count written, or -1. Nothing is held back, so a full disk shows here. Writing no bytes cuts or
  // extends the file to the position.
  virtual int32_t Write(FileHandle file, ByteView bytes) = 0;
  // The new position, which may lie past the end; -1, and no move, for one before the start.
  virtual int32_t Seek(FileHandle file, int32_t offset, SeekOrigin origin) = 0;
  // -1 for a file of 2 GiB or more.
  virtual int32_t Length(FileHandle file) = 0;
  virtual bool Truncate(FileHandle file, int32_t length) = 0;
  // Fills the buffer from the bytes that follow the file's end in its last cluster. Folders have none.
  virtual bool ReadPastEnd(FileHandle file, ByteSpan buffer) = 0;
  virtual std::optional<DosTimestamp> FileTime(FileHandle file) = 0;
  // Holds whatever is written afterwards through this handle.
  virtual bool SetFileTime(FileHandle file, DosTimestamp time) = 0;
  // Puts all that was written through the handle on the disk, so that a power cut cannot take it.
  virtual bool CommitFile(FileHandle file) = 0;
  // The host file behind the handle, so that one who holds a file open in another way can tell whether it is
  // this one. None for a file in a disk image, or a handle that is not open.
  virtual std::optional<FileIdentity> HostFileOf(FileHandle file) = 0;

  // ---- Changes that hold whole or not at all
  //
  // A change to a user's file (a cure, a dropper's rename or delete, a reconstruction) lies between a
  // BeginChange that names the file and its EndChange. Before the first write, cut, rename or delete within
  // it, what that will overwrite is kept in an undo record in the machine folder, never on the drive: the
  // file's bytes, length and time, and on an image also every sector of table, directory and data before
  // its first change. Only the file that it names is kept so. A change that writes nothing costs nothing.
  //
  // Changes nest. An inner one ends into the outer one, whose record then covers both; only the outermost
  // drops it. On an image, the innermost change holds the image to its end, from its begin when it is nested
  // in another and else from the first write to its file, and the drive is then this process's alone; an
  // outer one gives the image up when the first change nested in it begins, and holds only its record from
  // then on, so that a question may wait between its inner ones. On a folder drive a change holds its file
  // against every other program's changes until the outermost ends, first waiting for one that holds it.
  virtual void BeginChange(std::string_view path) = 0;
  // A Dos that must never wait for another program's hold of a file, since that program may be waiting for
  // it, makes no write, cut, rename or delete in a change to a file that another program holds.
  virtual void SetWaitsForOtherChanges(bool /*waits*/) {}
  // KEEP puts what was written on the disk and, for the outermost change, then drops the record. UNDO puts
  // back all that this change wrote. False when that could not be done; a KEEP whose bytes could not be put
  // on the disk is undone.
  virtual bool EndChange(ChangeEnd end) = 0;
  // A record whose program ended in the middle of its change is put back by the first program that uses
  // that drive next, and the file is named here: its path on this Dos's drives, once in this program. So is
  // one whose record could not be put back.
  virtual std::vector<UnfinishedChange> TakeUnfinishedChanges() = 0;
  // The machine folder, when the last change could not be made because its undo record found no room there
  // (by size or by files); the file is then as it was.
  virtual std::optional<std::filesystem::path> FullMachineFolder() const { return std::nullopt; }

  // ---- Turns
  //
  // Files that one program at a time may use, such as a database that is read and written in many steps,
  // are held by their paths, whether or not they exist. A hold is the same by whichever drive letter and in
  // whichever case a program names the file, lasts as long as the Claim and ends with the process however it
  // ends: so a file that can be held is in use by no running program. Nothing is held while another Dos
  // holds the path, nor on a drive that can keep no holds.
  virtual Claim HoldFile(std::string_view path) = 0;
};

}  // namespace kavalon
