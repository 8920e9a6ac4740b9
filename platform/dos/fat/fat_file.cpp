/*
 * Reads and changes a file through its directory slot and its cluster chain. Public operations on
 * the contents, size or time start with Refresh or RefreshToChange, as another handle may have
 * changed either since the last call. The private steps rely on that and work on slot_ and chain_
 * as they stand. Changes to the slot go back through the shared listing.
 */
#include "platform/dos/fat/fat_file.h"

#include <algorithm>

namespace kavalon {

// Keeps the directory's cluster number and not the listing, which may be dropped between turns.
// The slot is copied for its name, by which Refresh knows the file again.
FatFile::FatFile(FatFileSystem& fileSystem, const FatListing& directory, size_t place)
    : fileSystem_(fileSystem),
      store_(fileSystem.Store()),
      directory_(directory.FirstCluster()),
      place_(place),
      slot_(directory.SlotAt(place)) {}

Result<int64_t> FatFile::Size() {
  if (const DosError error = Refresh(); Failed(error)) return error;
  return slot_.Size();
}

Result<size_t> FatFile::ReadAt(int64_t position, ByteSpan buffer) {
  if (const DosError error = Refresh(); Failed(error)) return error;
  // With a size of 100, a read of 20 bytes at 90 is cut to 10, and one at 150 to none.
  buffer = buffer.Sub(0, std::max<int64_t>(slot_.Size() - position, 0));
  if (const DosError error = store_.Read(chain_.clusters, position, buffer); Failed(error)) return error;
  return buffer.size();
}

DosError FatFile::WriteAt(int64_t position, ByteView bytes) {
  if (const DosError error = RefreshToChange(); Failed(error)) return error;
  // What makes the file longer goes first: if there is no room for it, nothing has been overwritten.
  const ByteView inside = bytes.Sub(0, std::max<int64_t>(slot_.Size() - position, 0));
  // With a size of 100, 30 bytes at 90 split into 10 that overwrite and 20 that extend from 100.
  // At position 150 nothing lies inside, and Extend fills the gap from 100 with zeros.
  if (inside.size() < bytes.size()) {
    if (const DosError error = Extend(position + inside.size(), bytes.Sub(inside.size())); Failed(error))
      return error;
  }
  const DosError error = store_.Write(chain_.clusters, position, inside);
  return Failed(error) ? error : SaveChangedSlot();
}

DosError FatFile::Resize(int64_t size) {
  if (const DosError error = RefreshToChange(); Failed(error)) return error;
  return size > slot_.Size() ? Extend(size, {}) : Shorten(size);
}

DosError FatFile::ReadPastEnd(ByteSpan buffer) {
  if (const DosError error = Refresh(); Failed(error)) return error;
  const int64_t size = slot_.Size();
  // The bytes must lie in the last cluster the file already needs. With clusters of 2048 bytes and
  // a size of 100, up to 1948 can be read. With a size of 0 or 2048, none can.
  if (store_.layout.ClustersFor(size + buffer.size()) > store_.layout.ClustersFor(size))
    return DosError::ACCESS_DENIED;
  return store_.Read(chain_.clusters, size, buffer);
}

Result<DosTimestamp> FatFile::Time() {
  if (const DosError error = Refresh(); Failed(error)) return error;
  return slot_.Time();
}

DosError FatFile::SetTime(DosTimestamp time) {
  if (const DosError error = Refresh(); Failed(error)) return error;
  slot_.SetTime(time);
  return SaveSlot();
}

DosError FatFile::Refresh() {
  const Result<FatListing*> directory = fileSystem_.Listing(directory_);
  if (!directory) return directory.Error();
  const FatSlot slot = (*directory)->SlotAt(place_);
  // The slot may have been erased or given to another entry since, which shows in its raw name.
  if (slot.RawName() != slot_.RawName() || slot.IsDirectory()) return DosError::FILE_NOT_FOUND;
  slot_ = slot;
  if (chainEdition_ != store_.table.Edition()) chain_ = store_.table.Follow(slot_.FirstCluster());
  chainEdition_ = store_.table.Edition();
  return DosError::NONE;
}

DosError FatFile::RefreshToChange() {
  if (const DosError error = Refresh(); Failed(error)) return error;
  // A chain may be longer than the size needs, but not shorter: 5000 bytes in clusters of 2048
  // need 3.
  const bool isWhole = chain_.isSound && chain_.clusters.size() >= store_.layout.ClustersFor(slot_.Size());
  return isWhole && !fileSystem_.SharesClusters(chain_.clusters) ? DosError::NONE : DosError::INVALID_DATA;
}

// The bytes, then the table, then the slot: wherever this stops, no entry points at clusters that are not
// its.
DosError FatFile::Extend(int64_t position, ByteView bytes) {
  const int64_t size = position + static_cast<int64_t>(bytes.size());
  const size_t held = chain_.clusters.size();
  const Cluster last = held == 0 ? NO_CLUSTER : chain_.clusters.back();
  // The maximum keeps the unsigned difference from going below zero where the chain is already
  // longer than needed.
  const Result<Clusters> more = store_.table.FindFree(std::max(store_.layout.ClustersFor(size), held) - held);
  if (!more) return more.Error();

  // From here chain_ is ahead of the table. If a step below fails, the next Refresh is to follow
  // the chain afresh.
  chainEdition_ = 0;
  chain_.clusters.insert(chain_.clusters.end(), more->begin(), more->end());
  if (const DosError error = store_.WriteZeros(chain_.clusters, slot_.Size(), position); Failed(error))
    return error;
  if (const DosError error = store_.Write(chain_.clusters, position, bytes); Failed(error)) return error;
  if (const DosError error = store_.table.Append(last, *more); Failed(error)) return error;

  // Both callers extend beyond the old size, so the chain has at least one cluster here.
  slot_.SetFirstCluster(chain_.clusters.front());
  slot_.SetSize(size);
  if (const DosError error = SaveChangedSlot(); Failed(error)) {
    store_.table.Release(last, *more);
    return error;
  }
  // Append has changed the table, but chain_ already matches it and need not be followed again.
  chainEdition_ = store_.table.Edition();
  return DosError::NONE;
}

// The slot is saved before the clusters are freed, so a failure in between leaves clusters unused
// and not an entry that points at free ones. From 5000 to 3000 bytes in clusters of 2048, two are
// kept and the third is released. At size 0 the slot loses its first cluster too.
DosError FatFile::Shorten(int64_t size) {
  const size_t kept = store_.layout.ClustersFor(size);
  slot_.SetSize(size);
  if (kept == 0) slot_.SetFirstCluster(NO_CLUSTER);
  if (const DosError error = SaveChangedSlot(); Failed(error)) return error;
  return store_.table.Release(kept == 0 ? NO_CLUSTER : chain_.clusters[kept - 1],
                              std::span(chain_.clusters).subspan(kept));
}

DosError FatFile::SaveChangedSlot() {
  slot_.Touch(ATTRIBUTE_ARCHIVE);
  return SaveSlot();
}

DosError FatFile::SaveSlot() {
  const Result<FatListing*> directory = fileSystem_.Listing(directory_);
  return directory ? (*directory)->Update(place_, slot_) : directory.Error();
}

}  // namespace kavalon
