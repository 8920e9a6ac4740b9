// The engine's file operations over a Dos. The handles are that Dos's own.
#pragma once

#include <optional>
#include <string>
#include "engine/host.h"

#include "platform/dos/dos.h"

namespace kavalon {

class DosFileOperations : public FileOperations {
 public:
  explicit DosFileOperations(Dos& dos) : dos_(dos) {}

  FileHandle HostOpenFile(std::string_view path, FileAccess access) override;
  bool HostCloseFile(FileHandle file) override;
  int32_t HostReadFile(FileHandle file, ByteSpan buffer) override;
  int32_t HostWriteFile(FileHandle file, ByteView bytes) override;
  int32_t HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) override;
  int32_t HostTellFile(FileHandle file) override;
  int32_t HostFileLength(FileHandle file) override;
  bool HostTruncateFile(FileHandle file, int32_t length) override;
  bool HostReadPastEnd(FileHandle file, ByteSpan buffer) override;
  bool HostFileExists(std::string_view path) override;
  // When only the extension changes, the file keeps a long name that the old path gives by its alias.
  bool HostRenameFile(std::string_view oldPath, std::string_view newPath) override;
  bool HostDeleteFile(std::string_view path) override;
  void HostBeginChange(std::string_view path) override { dos_.BeginChange(path); }
  bool HostEndChange(bool keep) override { return dos_.EndChange(keep ? ChangeEnd::KEEP : ChangeEnd::UNDO); }
  std::optional<std::string> HostNoRoomForChange() override;

  std::optional<FileAttributes> HostFileAttributes(std::string_view path) override;
  bool HostSetFileAttributes(std::string_view path, FileAttributes attributes) override;
  std::optional<DosTimestamp> HostGetFileTime(FileHandle file) override;
  bool HostSetFileTime(FileHandle file, DosTimestamp time) override;

 private:
  Dos& dos_;
  bool hasToldNoRoom_ = false;
};

}  // namespace kavalon
