// The engine's file operations on files in memory, any one of which can be made to fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/host.h"

namespace kavalon {

enum class FileCall { OPEN, READ, WRITE, TRUNCATE, CLOSE };

// What a failure message calls it.
const char* CallName(FileCall call);

// Paths match without regard to case. Using a handle that is not open throws, which fails the test.
class MemoryFiles : public FileOperations {
 public:
  // What a write or a cut makes of a file's time.
  static constexpr DosTimestamp NOW = {0x5D9A6000};

  struct File {
    Bytes bytes;
    FileAttributes attributes = ATTRIBUTE_ARCHIVE;
    DosTimestamp time = {0x1F186000};
    Bytes slack;  // what lies past its end
  };

  File& Put(std::string_view path, ByteView bytes);
  File& At(std::string_view path);
  const Bytes& Get(std::string_view path) { return At(path).bytes; }
  void Remove(std::string_view path);
  size_t OpenCount() const { return handles_.size(); }

  // Counted from 1 and from now, and only once. A failing write stores the first half of its bytes.
  void FailNth(FileCall call, int n);
  bool HasFailed() const { return hasFailed_; }
  // The end of the outermost change that is to be kept fails, and puts it back, as when its last flush fails.
  bool failsToKeepChanges = false;
  // Every call since the start, or since FailNth.
  std::vector<FileCall> calls;
  int CountOf(FileCall call) const;

  FileHandle HostOpenFile(std::string_view path, FileAccess access) override;
  bool HostCloseFile(FileHandle file) override;
  int32_t HostReadFile(FileHandle file, ByteSpan buffer) override;
  // As under DOS, writing no bytes cuts the file.
  int32_t HostWriteFile(FileHandle file, ByteView bytes) override;
  int32_t HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) override;
  int32_t HostTellFile(FileHandle file) override;
  int32_t HostFileLength(FileHandle file) override;
  bool HostTruncateFile(FileHandle file, int32_t length) override;
  bool HostReadPastEnd(FileHandle file, ByteSpan buffer) override;
  bool HostFileExists(std::string_view path) override;
  bool HostRenameFile(std::string_view oldPath, std::string_view newPath) override;
  bool HostDeleteFile(std::string_view path) override;
  // An undo puts back every file as it was at the outermost begin.
  void HostBeginChange(std::string_view path) override;
  bool HostEndChange(bool keep) override;
  std::optional<FileAttributes> HostFileAttributes(std::string_view path) override;
  bool HostSetFileAttributes(std::string_view path, FileAttributes attributes) override;
  std::optional<DosTimestamp> HostGetFileTime(FileHandle file) override;
  bool HostSetFileTime(FileHandle file, DosTimestamp time) override;

 private:
  struct Handle {
    std::string path;
    FileAccess access;
    int32_t position = 0;
  };

  bool Fails(FileCall call);
  File& FileOf(FileHandle file) { return files_.at(handles_.at(file).path); }
  File& ChangedFileOf(FileHandle file);

  std::map<std::string, File> files_;
  std::vector<std::map<std::string, File>> changesBegun_;
  std::map<FileHandle, Handle> handles_;
  FileCall failingCall_ = FileCall::OPEN;
  int callsToFailure_ = 0;
  bool hasFailed_ = false;
};

}  // namespace kavalon
