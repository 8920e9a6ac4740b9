// The files of an image drive in the host's terms: its names, modes, times and error numbers.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/machine/machine.h"

namespace kavalon::vmm {

// Serves one thread at a time. Paths are DOS paths. A result below 0 is a negated errno value.
class ImageVolume {
 public:
  ImageVolume(std::unique_ptr<Dos> dos, const DriveMapping& mapping);

  // Of a path such as "/games/chess.exe". None when it holds a name that DOS cannot. Safe on any thread.
  std::optional<std::string> DosPathOf(std::string_view hostPath) const;

  int GetVolumeStatus(struct statvfs& status);
  int GetStatus(const std::string& path, struct stat& status);
  int List(const std::string& path, std::vector<std::string>& names);
  int SetMode(const std::string& path, mode_t mode);
  int SetTime(const std::string& path, time_t time);
  int SetLength(const std::string& path, off_t length);

  int MakeDirectory(const std::string& path);
  int RemoveDirectory(const std::string& path);
  int Remove(const std::string& path);
  int Rename(const std::string& path, const std::string& newPath, unsigned flags);

  // Whether the file has another length than the last status of this path gave, which the kernel may still
  // hold. A path whose status was never asked has no length to be wrong.
  bool HasChangedSinceStated(const std::string& path);

  // The open file's number, for the flags of open(2); O_TRUNC empties it only at Empty, so that what it
  // holds may be judged first. Each open is of one file for as long as it lasts, whatever becomes of the name
  // that it was opened by: the file follows its renames, and a file that is open here is never removed or
  // replaced, but moved aside under a name of its own until its last close. So a read never gives the bytes
  // of another file that has taken the name meanwhile.
  int Open(const std::string& path, int flags);
  int Close(int number);
  // Whether the file, or a folder that holds it, has been renamed or moved aside since it was opened: then
  // the name that it was opened by may lead elsewhere.
  bool HasMoved(int number) const;
  // For an open that may write.
  int Empty(int number);
  // Without an offset the bytes are appended.
  int Read(int number, off_t offset, ByteSpan buffer);
  int Write(int number, std::optional<off_t> offset, ByteView bytes);

 private:
  struct OpenFile {
    DosFile file;
    FileAccess access = FileAccess::READ;
    std::string storedPath;  // as the volume spells it, in capitals
    bool mayHaveMoved = false;
    bool hasMoved = false;
    bool goesAtClose = false;  // its name was taken from it, or removed, while it was open
  };

  // The same for every spelling of the path.
  std::string StoredPathOf(const std::string& path);
  ino_t InodeNumberOf(const std::string& path);
  bool IsOpen(const std::string& storedPath) const;
  // The open files at the path, or in a folder of it, follow it to its new one.
  void Follow(const std::string& storedPath, const std::string& newStoredPath);
  // For a file that is open here: its path beside, where it stays until its last close. Empty for one that is
  // not open, and none on failure.
  std::optional<std::string> PutAsideIfOpen(const std::string& path);
  // Undoes that, for a rename that has failed.
  void PutBack(const std::string& aside, const std::string& path);
  FileHandle HandleOf(int number);
  int Failure() const;
  int Result(bool succeeded) const { return succeeded ? 0 : Failure(); }

  std::unique_ptr<Dos> dos_;
  int drive_;
  off_t imageSize_ = 0;
  std::map<int, OpenFile> openFiles_;
  std::map<std::string, off_t> statedLengths_;
};

}  // namespace kavalon::vmm
