/*
 * Walks the directories from the root down and counts the entries that begin at each cluster. The
 * counts are kept until the table's StartsEdition changes, and a failed count is kept just as
 * long.
 */
#include "platform/dos/fat/fat_entry_starts.h"

#include "platform/dos/fat/fat_slot.h"

namespace kavalon {

bool FatEntryStarts::AnotherBeginsIn(const Clusters& chain) {
  if (chain.empty()) return false;
  if (edition_ != store_.table.StartsEdition()) {
    state_ = Count();
    edition_ = store_.table.StartsEdition();
  }
  // Without full counts the answer is yes, so that a change is refused rather than risked.
  if (Failed(state_)) return true;
  for (size_t place = 0; place < chain.size(); ++place) {
    // The chain's own entry accounts for one start at its first cluster. For the chain 5, 6, 9 the
    // counts 1, 0, 0 pass, while a 1 at cluster 6 means that another entry begins inside it.
    if (starts_[chain[place]] > (place == 0 ? 1 : 0)) return true;
  }
  return false;
}

// Each cluster is read once: a directory that runs into clusters already read holds nothing more, as what
// follows them in the table was read with them, or lies past the same end mark.
DosError FatEntryStarts::Count() {
  const FatLayout& layout = store_.layout;
  starts_.assign(layout.clusterEnd, 0);
  Bytes slots(layout.rootLength);
  if (const DosError error = store_.image.Read(layout.rootOffset, slots); Failed(error)) return error;
  Clusters directories;
  CountSlots(slots, directories);

  std::vector<bool> isRead(layout.clusterEnd);
  slots.resize(layout.clusterLength);
  while (!directories.empty()) {
    Cluster cluster = directories.back();
    directories.pop_back();
    for (; cluster != NO_CLUSTER && !isRead[cluster]; cluster = store_.table.Next(cluster)) {
      isRead[cluster] = true;
      if (const DosError error = store_.Read({cluster}, 0, slots); Failed(error)) return error;
      if (!CountSlots(slots, directories)) break;
    }
  }
  return DosError::NONE;
}

bool FatEntryStarts::CountSlots(ByteView slots, Clusters& directories) {
  for (size_t offset = 0; offset + SLOT_LENGTH <= slots.size(); offset += SLOT_LENGTH) {
    const FatSlot slot(slots.Sub(offset));
    if (slots.U8(offset) == SLOT_END_MARK) return false;
    const Cluster first = slot.FirstCluster();
    // A first cluster outside this range has no count to raise or no bytes to read.
    if (!slot.IsEntry() || first < FIRST_CLUSTER || first >= store_.layout.presentEnd) continue;
    // Two already means shared, and stopping there keeps the byte from wrapping round to 0.
    if (starts_[first] < 2) ++starts_[first];
    if (slot.IsDirectory()) directories.push_back(first);
  }
  return true;
}

}  // namespace kavalon
