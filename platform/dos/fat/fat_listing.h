// The slots of one directory, read once and written through. An entry's place is the index of its slot.
#pragma once

#include <optional>
#include <string>

#include "platform/dos/fat/fat_slot.h"
#include "platform/dos/fat/fat_store.h"
#include "platform/dos/names/name_table.h"

namespace kavalon {

class FatListing {
 public:
  FatListing(FatStore& store, Cluster first) : store_(store), first_(first) {}
  DosError Load();

  Cluster FirstCluster() const { return first_; }
  // Chains that meet anywhere have the same end.
  bool EndsAt(Cluster last) const { return !clusters_.empty() && clusters_.back() == last; }
  const NameTable& Names();
  std::string Label() const;

  FatSlot SlotAt(size_t place) const { return FatSlot(ByteView(slots_).Sub(place * SLOT_LENGTH)); }
  // The name stays the same.
  DosError Update(size_t place, const FatSlot& slot) { return WriteSlots(place, slot.View()); }
  // Names the slot after the new entry and gives it a place. An entry that it replaces goes only then, and
  // can lend it its name and its room.
  Result<uint32_t> Insert(const Entry& newEntry, FatSlot slot, std::optional<size_t> replaced = std::nullopt);
  DosError Erase(size_t place) { return EraseRange(RangeOf(place), {}); }

 private:
  struct Range {
    size_t first = 0;
    size_t end = 0;

    bool Holds(size_t place) const { return place >= first && place < end; }
  };

  size_t SlotCount() const { return slots_.size() / SLOT_LENGTH; }
  size_t UsedCount() const;
  Range RangeOf(size_t place) const;
  Entry EntryAt(size_t place) const;
  bool IsTaken(std::string_view name, NameStyle style, Range except);
  std::string ChooseShortName(const Entry& newEntry, Range except);
  Result<size_t> MakeRoom(size_t count, Range reusable);
  DosError Grow();
  DosError EraseRange(Range range, Range except);
  DosError WriteSlots(size_t place, ByteView bytes);

  FatStore& store_;
  Cluster first_;
  Clusters clusters_;
  Bytes slots_;
  std::optional<NameTable> names_;
};

}  // namespace kavalon
