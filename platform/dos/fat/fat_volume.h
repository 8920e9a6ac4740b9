// The FAT file system of an image as a drive.
#pragma once

#include "platform/dos/fat/fat_file_system.h"
#include "platform/dos/volume.h"

namespace kavalon {

class FatVolume : public Volume {
 public:
  explicit FatVolume(FatFileSystem& fileSystem) : fileSystem_(fileSystem) {}

  DosError Begin(Intent intent) override;
  void End() override { fileSystem_.Store().image.EndTurn(); }

  DirectoryPointer Root() override;
  Result<EntryIdentity> RootIdentity() override {
    return EntryIdentity{fileSystem_.Store().image.HostFile()};
  }
  Result<std::string> Label() override;
  Result<int64_t> FreeBytes() override;

 private:
  FatFileSystem& fileSystem_;
};

}  // namespace kavalon
