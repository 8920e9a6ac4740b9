// What tells one host file or folder from every other, by whatever path it is reached.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace kavalon {

struct FileIdentity {
  static FileIdentity Of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
  bool operator==(const FileIdentity&) const = default;

  uint64_t device = 0;
  uint64_t inode = 0;
};

}  // namespace kavalon
