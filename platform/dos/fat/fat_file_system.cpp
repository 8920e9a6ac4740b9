/*
 * Keeps the listings of an image's directories by first cluster, and the entry through which each
 * was entered. Refresh must run before anything else in a turn, since it discards what an earlier
 * edition of the image gave. Pointers to listings last until the listing is forgotten or a later
 * Refresh clears it.
 */
#include "platform/dos/fat/fat_file_system.h"

#include <algorithm>

namespace kavalon {
namespace {

constexpr size_t MAX_KEPT_LISTINGS = 512;

}  // namespace

void FatFileSystem::Refresh() {
  // Trimmed here and not in Listing, where it would destroy listings that this turn still points
  // to.
  if (listings_.size() > MAX_KEPT_LISTINGS) listings_.clear();
  // A volume that failed to load is tried again on each turn, even if the image is the same.
  if (imageEdition_ == store_.image.Edition() && !Failed(state_)) return;
  imageEdition_ = store_.image.Edition();
  listings_.clear();
  entrances_.clear();
  const std::optional<FatLayout> layout = FatLayout::Of(store_.image);
  if (layout) store_.layout = *layout;
  state_ = layout ? store_.table.Load() : DosError::UNKNOWN_MEDIA;
}

Result<FatListing*> FatFileSystem::Listing(Cluster directory) {
  if (Failed(state_)) return state_;
  const auto [listing, isNew] = listings_.try_emplace(directory, store_, directory);
  const DosError error = isNew ? listing->second.Load() : DosError::NONE;
  if (!Failed(error)) return &listing->second;
  // A listing that failed to load must not stay, or the next call would find it and take it for a
  // good one.
  listings_.erase(listing);
  return error;
}

Result<FatListing*> FatFileSystem::Enter(const FatListing& parent, size_t place) {
  const Cluster directory = parent.SlotAt(place).FirstCluster();
  const std::pair entrance(parent.FirstCluster(), place);
  // If directory 9 was first entered from place 3 of the root, an entry for 9 at any other place
  // is refused. Cluster 0 is refused too, as it would lead back to the root.
  if (directory == NO_CLUSTER || entrances_.try_emplace(directory, entrance).first->second != entrance)
    return DosError::INVALID_DATA;
  return Listing(directory);
}

bool FatFileSystem::RunsIntoDirectory(const Clusters& chain) const {
  return !chain.empty() && std::any_of(listings_.begin(), listings_.end(),
                                       [&](const auto& known) { return known.second.EndsAt(chain.back()); });
}

bool FatFileSystem::SharesClusters(const Clusters& chain, bool isDirectory) {
  // A directory's chain ends where its own listing does.
  if (!isDirectory && RunsIntoDirectory(chain)) return true;
  return store_.table.IsMetByAnother(chain) || entryStarts_.AnotherBeginsIn(chain);
}

void FatFileSystem::Forget(Cluster directory) {
  listings_.erase(directory);
  entrances_.erase(directory);
}

}  // namespace kavalon
