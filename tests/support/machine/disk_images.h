// Disk images made, read and checked by mkfs.fat, mtools and fsck.fat, which owe nothing to our own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

enum class DiskFormat {
  DISKETTE_360,
  DISKETTE_720,
  DISKETTE_1200,
  DISKETTE_1440,
  // One FAT16 partition from sector 63 on, with 16 heads of 63 sectors.
  HARD_DISK_10MB,
  HARD_DISK_40MB,
};

class TestImage {
 public:
  // Makes an empty, sparse one.
  TestImage(std::filesystem::path path, DiskFormat format);

  const std::filesystem::path& Path() const { return path_; }

  // Runs one of the mtools on it, such as Tool("mmd", {"::GAMES"}), and gives its output.
  std::string Tool(const std::string& tool, const std::vector<std::string>& arguments) const;
  // By mtools, with a path such as "GAMES/CHESS.EXE" in a directory that exists.
  void Put(const std::string& path, ByteView bytes) const;
  Bytes Get(const std::string& path) const;
  // What fsck.fat has to complain of; empty for a sound file system.
  std::string Faults() const;

 private:
  std::filesystem::path path_;
  size_t volumeOffset_ = 0;  // of the volume's boot sector, in bytes
};

}  // namespace kavalon
