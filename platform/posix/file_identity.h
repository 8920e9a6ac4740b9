// What tells one host file or folder from every other, by whatever path it is reached.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace kavalon {

struct FileIdentity {
  static FileIdentity Of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
  bool operator==(const FileIdentity&) const = default;

  uint64_t device = 0;
  uint64_t inode = 0;
};

// When the host file was made, in nanoseconds since the epoch, for a file that is deleted and made again
// under its name, which may reuse the inode; 0 where its file system keeps no such time. The file is the
// name in the directory, or with an empty name the directory descriptor's own file.
inline int64_t BirthOf(int directory, const char* name) {
  struct statx status {};
  const int flags = *name ? 0 : AT_EMPTY_PATH;
  if (statx(directory, name, flags, STATX_BTIME, &status) != 0 || !(status.stx_mask & STATX_BTIME)) return 0;
  return int64_t{status.stx_btime.tv_sec} * 1'000'000'000 + status.stx_btime.tv_nsec;
}

}  // namespace kavalon
