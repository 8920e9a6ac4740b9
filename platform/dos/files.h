// The things that every program does with a Dos, said once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kavalon {

// An open file that closes itself.
class DosFile {
 public:
  DosFile() = default;
  DosFile(Dos& dos, std::string_view path, FileAccess access, OpenAction action = OpenAction::EXISTING);
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  explicit operator bool() const { return handle_ != NO_FILE; }
  FileHandle Handle() const { return handle_; }
  bool Close();

  // -1 when there is none.
  int32_t Length() const;
  // These succeed only for the whole count. Writing no bytes does nothing.
  bool ReadAt(int32_t position, ByteSpan buffer) const;
  bool WriteAt(int32_t position, ByteView bytes) const;
  bool Append(ByteView bytes) const;
  bool Truncate(int32_t length) const;
  bool Commit() const;

 private:
  Dos* dos_ = nullptr;
  FileHandle handle_ = NO_FILE;
};

bool PathExists(Dos& dos, std::string_view path);
bool IsDirectory(Dos& dos, std::string_view path);
// The current directory of the current drive.
std::string WorkingDirectory(const Dos& dos);
// Makes both the path's drive and its directory current, or neither.
bool EnterDirectory(Dos& dos, std::string_view path);

// Clears the attributes first, and puts them back when the file stays.
bool DeleteFileForce(Dos& dos, std::string_view path);

std::optional<std::string> ReadWholeFile(Dos& dos, std::string_view path);
// Gives `source` the name `target`. A file of that name, read-only or not, is replaced in one step where the
// drive can (Dos::Replace), and elsewhere goes only once the new one is in place; on failure both are as they
// were.
bool MoveOver(Dos& dos, std::string_view source, std::string_view target);
// The path of an 8.3 name in that directory that no file has. It begins with up to three letters of the
// prefix.
std::string UnusedFileName(Dos& dos, std::string_view directory, std::string_view prefix);
// Writes through a temporary file, so that on failure the old contents stay. The file keeps its attributes
// and its permissions on the host. Refuses a read-only file.
bool ReplaceWholeFile(Dos& dos, std::string_view path, std::string_view contents);

// Runs the steps, which return success, as one change to the file (Dos::BeginChange): kept when they
// succeed, put back when they fail. True when they succeeded and what they did is on the disk.
template <typename Steps>
bool ChangeWhole(Dos& dos, std::string_view path, Steps steps) {
  dos.BeginChange(path);
  const bool done = steps();
  return dos.EndChange(done ? ChangeEnd::KEEP : ChangeEnd::UNDO) && done;
}

// The name that a log or report is rotated to: the path with this extension, and never the path itself.
std::string BackupPathOf(std::string_view path, std::string_view extension);

}  // namespace kavalon
