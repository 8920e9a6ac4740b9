// What is known of an image's file system. All threads share it, each within a turn at the image.
#pragma once

#include <map>
#include <utility>

#include "platform/dos/fat/fat_entry_starts.h"
#include "platform/dos/fat/fat_listing.h"

namespace kavalon {

class FatFileSystem {
 public:
  explicit FatFileSystem(DiskImage& image) : store_(image) {}

  // At the start of each turn: reads the volume afresh if the image has changed.
  void Refresh();
  // NONE, or why there is no file system to use.
  DosError State() const { return state_; }
  FatStore& Store() { return store_; }

  // Good for this turn.
  Result<FatListing*> Listing(Cluster directory);
  // Only the first entry by which a directory is entered leads there. So a directory that contains itself,
  // or is linked twice, cannot make a walk endless.
  Result<FatListing*> Enter(const FatListing& parent, size_t place);
  // Whether a file's chain runs into a directory that has been read, as its own and those above it have.
  bool RunsIntoDirectory(const Clusters& chain) const;
  // Whether writing or freeing the clusters of a file, or of a directory, could change another file or
  // directory.
  bool SharesClusters(const Clusters& chain, bool isDirectory = false);
  // When a directory is made, moved or removed.
  void Forget(Cluster directory);

 private:
  FatStore store_;
  FatEntryStarts entryStarts_{store_};
  DosError state_ = DosError::UNKNOWN_MEDIA;
  uint64_t imageEdition_ = 0;
  std::map<Cluster, FatListing> listings_;
  std::map<Cluster, std::pair<Cluster, size_t>> entrances_;
};

}  // namespace kavalon
