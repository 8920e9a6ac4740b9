// Host folders and files for tests. Like all of the test support, these throw when they cannot do their job.
#pragma once

#include <filesystem>
#include <string>

#include "base/bytes.h"

namespace kavalon {

// A new folder that goes with all that it holds.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether temporary folders have the extended attributes that keep hidden, system and archive.
bool HostKeepsAttributes();

Bytes ReadHostFile(const std::filesystem::path& path);
std::string ReadHostText(const std::filesystem::path& path);
// Makes the folders that lead to it. A file that is there is rewritten in place.
void WriteHostFile(const std::filesystem::path& path, ByteView bytes);
void PatchHostFile(const std::filesystem::path& path, size_t offset, ByteView bytes);
// As a user who deletes a file and copies it back from a copy of it as it is: the same bytes in another
// host file, which may have the inode number of the first, but not its birth.
void ReplaceByCopy(const std::filesystem::path& path);

}  // namespace kavalon
