#include "platform/dos/fat/fat_volume.h"

#include "platform/dos/fat/fat_directory.h"

namespace kavalon {

DosError FatVolume::Begin(Intent intent) {
  DiskImage& image = fileSystem_.Store().image;
  if (intent == Intent::CHANGE && image.IsWriteProtected()) return DosError::WRITE_PROTECTED;
  image.BeginTurn(intent == Intent::CHANGE);
  fileSystem_.Refresh();
  return DosError::NONE;
}

DirectoryPointer FatVolume::Root() {
  return std::make_shared<FatDirectory>(fileSystem_, fileSystem_.Listing(NO_CLUSTER));
}

Result<std::string> FatVolume::Label() {
  const Result<FatListing*> root = fileSystem_.Listing(NO_CLUSTER);
  if (!root) return root.Error();
  return (*root)->Label();
}

Result<int64_t> FatVolume::FreeBytes() {
  if (Failed(fileSystem_.State())) return fileSystem_.State();
  const FatStore& store = fileSystem_.Store();
  return static_cast<int64_t>(store.table.FreeCount()) * store.layout.clusterLength;
}

}  // namespace kavalon
