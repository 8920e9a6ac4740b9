#include "platform/dos/fat/fat_table.h"

#include <algorithm>

namespace kavalon {
namespace {

constexpr uint16_t FREE = 0;
// The eight highest values all end a chain.
constexpr uint16_t END_MARK_SPARE_BITS = 7;

}  // namespace

DosError FatTable::Load() {
  ++edition_;
  linksCounted_ = false;
  ++startsEdition_;
  lowestFree_ = FIRST_CLUSTER;
  bytes_.resize(OffsetOf(layout_.clusterEnd - 1) + 2);
  return image_.Read(layout_.tableOffset, bytes_);
}

Chain FatTable::Follow(Cluster first) const {
  Chain chain;
  if (first == NO_CLUSTER) return chain;
  std::vector<bool> seen(layout_.clusterEnd);
  Cluster cluster = first;
  do {
    chain.isSound = cluster >= FIRST_CLUSTER && cluster < layout_.presentEnd && !seen[cluster];
    if (!chain.isSound) break;
    seen[cluster] = true;
    chain.clusters.push_back(cluster);
    cluster = Get(cluster);
  } while ((cluster | END_MARK_SPARE_BITS) != EndMark());
  return chain;
}

Cluster FatTable::Next(Cluster cluster) const {
  const Cluster next = Get(cluster);
  // Every end mark lies past the last cluster.
  return next >= FIRST_CLUSTER && next < layout_.presentEnd ? next : NO_CLUSTER;
}

bool FatTable::IsMetByAnother(const Clusters& chain) const {
  if (!linksCounted_) {
    links_.assign(layout_.clusterEnd, 0);
    for (Cluster cluster = FIRST_CLUSTER; cluster < layout_.presentEnd; ++cluster) {
      if (const Cluster next = Next(cluster); next != NO_CLUSTER) ++links_[next];
    }
    linksCounted_ = true;
  }
  for (size_t place = 0; place < chain.size(); ++place) {
    if (links_[chain[place]] > (place == 0 ? 0 : 1)) return true;
  }
  return false;
}

size_t FatTable::FreeCount() const {
  size_t count = 0;
  for (Cluster cluster = lowestFree_; cluster < layout_.presentEnd; ++cluster) count += Get(cluster) == FREE;
  return count;
}

Result<Clusters> FatTable::FindFree(size_t count) {
  Clusters found;
  for (Cluster cluster = lowestFree_; cluster < layout_.presentEnd && found.size() < count; ++cluster) {
    if (Get(cluster) == FREE) found.push_back(cluster);
  }
  if (!found.empty()) lowestFree_ = found.front();
  if (found.size() < count) return DosError::DISK_FULL;
  return found;
}

DosError FatTable::Append(Cluster last, std::span<const Cluster> more) {
  if (more.empty()) return DosError::NONE;
  if (last == NO_CLUSTER) ++startsEdition_;
  std::vector<Change> changes;
  for (const Cluster cluster : more) {
    if (last != NO_CLUSTER) changes.push_back({last, cluster});
    last = cluster;
  }
  changes.push_back({last, EndMark()});
  return Apply(changes);
}

DosError FatTable::Release(Cluster newLast, std::span<const Cluster> freed) {
  if (freed.empty()) return DosError::NONE;
  if (newLast == NO_CLUSTER) ++startsEdition_;
  std::vector<Change> changes;
  if (newLast != NO_CLUSTER) changes.push_back({newLast, EndMark()});
  for (const Cluster cluster : freed) {
    changes.push_back({cluster, FREE});
    lowestFree_ = std::min(lowestFree_, cluster);
  }
  return Apply(changes);
}

// An odd cluster's twelve bits are the high ones of its word.
uint16_t FatTable::Get(Cluster cluster) const {
  const int shift = cluster * layout_.entryBits % 8;
  return ByteView(bytes_).U16(OffsetOf(cluster)) >> shift & EndMark();
}

void FatTable::Set(Cluster cluster, uint16_t value) {
  if (linksCounted_) {
    if (const Cluster next = Next(cluster); next != NO_CLUSTER) --links_[next];
  }
  const int shift = cluster * layout_.entryBits % 8;
  const ByteSpan word = ByteSpan(bytes_).Sub(OffsetOf(cluster));
  word.SetU16(0, (word.U16(0) & ~(EndMark() << shift)) | value << shift);
  if (linksCounted_) {
    if (const Cluster next = Next(cluster); next != NO_CLUSTER) ++links_[next];
  }
}

DosError FatTable::Apply(const std::vector<Change>& changes) {
  const auto [lowest, highest] = std::minmax_element(
      changes.begin(), changes.end(), [](Change a, Change b) { return a.cluster < b.cluster; });
  const size_t offset = OffsetOf(lowest->cluster);
  const ByteSpan touched = ByteSpan(bytes_).Sub(offset, OffsetOf(highest->cluster) + 2 - offset);
  const Bytes before = touched.ToBytes();
  for (const Change& change : changes) Set(change.cluster, change.value);
  ++edition_;

  const DosError error = WriteCopies(offset, touched);
  if (Failed(error)) {
    touched.Put(0, before);
    linksCounted_ = false;
    WriteCopies(offset, touched);
  }
  return error;
}

DosError FatTable::WriteCopies(size_t offset, ByteView bytes) {
  DosError outcome = DosError::NONE;
  for (int copy = 0; copy < layout_.tableCount; ++copy) {
    const DosError error = image_.Write(layout_.tableOffset + copy * layout_.tableLength + offset, bytes);
    if (Failed(error)) outcome = error;
  }
  return outcome;
}

}  // namespace kavalon
