// The file that a program's open waits on, as the engine reads it: the very file that the program will be
// served, reached by its descriptor and never by its name again, since the name may lead elsewhere by now.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/dos_date.h"
#include "base/file_types.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_identity.h"

namespace kavalon {

// Handles of its own, above any that a Dos hands out, so that the engine's calls can tell them apart.
class ServedFile {
 public:
  // `servedFile` stays open while this lives. -1: no file is served, and nothing here is used.
  ServedFile(std::string path, int servedFile) : path_(std::move(path)), served_(servedFile) {}

  // A descriptor of its own of the file that `servedFile` reaches, which can still serve once that one is
  // closed: for reading where the file may be read, else a copy of `servedFile`. Empty when there is none.
  static Descriptor Keep(int servedFile);

  // Whether the engine's open of this path means the served file.
  bool Serves(std::string_view path) const;
  // The host file that a cure must find behind the name before it may change it.
  std::optional<FileIdentity> Identity() const;

  // Whether there is one.
  bool IsSet() const { return served_ >= 0; }
  // For reading; it may be opened any number of times. NO_FILE on failure.
  FileHandle Open();
  // The last open failed for want of the right to read the file.
  bool WasRefused() const { return openError_ == EACCES; }
  bool Holds(FileHandle file) const;
  bool Close(FileHandle file);
  // The engine's operations on an open handle: short only at the end of the file; -1 on failure.
  int32_t Read(FileHandle file, ByteSpan buffer);
  // The new position, which may lie past the end; -1, and no move, for one before the start.
  int32_t Seek(FileHandle file, int32_t offset, SeekOrigin origin);
  // -1 for a file of 2 GiB or more.
  int32_t Length(FileHandle file);
  std::optional<DosTimestamp> Time(FileHandle file);

 private:
  // The engine sees the file as it was when it opened it.
  struct Reader {
    Descriptor own;  // where the served file may not be read
    int file = -1;   // the served file itself, or own
    struct stat status {};
    int64_t position = 0;
  };

  Reader* ReaderOf(FileHandle file);
  bool OpenReader(Reader& reader) const;

  static constexpr FileHandle FIRST_HANDLE = 0x1000000;

  std::string path_;
  int served_;
  int openError_ = 0;
  std::vector<Reader> readers_;
};

}  // namespace kavalon
