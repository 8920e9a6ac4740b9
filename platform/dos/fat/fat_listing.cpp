/*
 * Holds a directory's raw slots in memory and keeps them equal to the image. Changes made here go
 * through WriteSlots, which updates the memory once the image has taken them. The table of names
 * is built from the slots on demand and dropped when they change, so a reference from Names does
 * not outlast a change. An entry with a long name takes a run of slots whose last is the short
 * one, and that slot's index is the entry's place.
 */
#include "platform/dos/fat/fat_listing.h"

#include "platform/dos/fat/long_names.h"
#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr int64_t MAX_DIRECTORY_LENGTH = 0x10000 * SLOT_LENGTH;

// The stem is cut to leave room for the number: of 8 characters, "~1" leaves 6 and "~10" leaves 5.
std::string NumberedName(std::string_view storedName, int number) {
  const NameParts parts = SplitName(storedName);
  const std::string tail = "~" + std::to_string(number);
  return JoinName(ShortNameCharacters(parts.stem, MAX_STEM_LENGTH - tail.size()) + tail,
                  ShortNameCharacters(parts.extension, MAX_EXTENSION_LENGTH));
}

}  // namespace

DosError FatListing::Load() {
  if (first_ == NO_CLUSTER) {
    slots_.resize(store_.layout.rootLength);
    return store_.image.Read(store_.layout.rootOffset, slots_);
  }
  Chain chain = store_.table.Follow(first_);
  const auto length = static_cast<int64_t>(chain.clusters.size()) * store_.layout.clusterLength;
  // The length is checked before the slots are given memory for it.
  if (!chain.isSound || length > MAX_DIRECTORY_LENGTH) return DosError::INVALID_DATA;
  clusters_ = std::move(chain.clusters);
  slots_.resize(length);
  return store_.Read(clusters_, 0, slots_);
}

const NameTable& FatListing::Names() {
  if (names_) return *names_;
  std::vector<Entry> entries;
  for (size_t place = 0, used = UsedCount(); place < used; ++place) {
    if (SlotAt(place).IsEntry()) entries.push_back(EntryAt(place));
  }
  return names_.emplace(std::move(entries));
}

std::string FatListing::Label() const {
  for (size_t place = 0, used = UsedCount(); place < used; ++place) {
    const FatSlot slot = SlotAt(place);
    if (!slot.IsErased() && slot.IsLabel()) return slot.Label();
  }
  return "";
}

Result<uint32_t> FatListing::Insert(const Entry& newEntry, FatSlot slot, std::optional<size_t> replaced) {
  // The entry being replaced does not count as a clash, so a rename may change just the case of a
  // name.
  const Range former = replaced ? RangeOf(*replaced) : Range();
  if (IsTaken(LongNameOf(newEntry.storedName), NameStyle::LONG, former)) return DosError::ALREADY_EXISTS;
  const std::string shortName = ChooseShortName(newEntry, former);
  slot.SetName(shortName);
  // Long-name slots are needed only where the short name does not give back the stored name
  // exactly.
  Bytes bytes = ToUtf8(CodePage::OEM, shortName) == newEntry.storedName
                    ? Bytes()
                    : LongNameSlots(newEntry.storedName, slot);
  Append(bytes, slot.View());

  const size_t count = bytes.size() / SLOT_LENGTH;
  const Result<size_t> place = MakeRoom(count, former);
  if (!place) return place.Error();
  const Range filled = {*place, *place + count};
  // Whatever lies behind the end mark must stay behind one.
  if (filled.end > UsedCount() && filled.end < SlotCount()) bytes.push_back(SLOT_END_MARK);
  names_.reset();
  if (const DosError error = WriteSlots(filled.first, bytes); Failed(error)) return error;
  // Only the old slots that the new run did not overwrite are erased.
  if (const DosError error = EraseRange(former, filled); Failed(error)) return error;
  return static_cast<uint32_t>(filled.end - 1);
}

size_t FatListing::UsedCount() const {
  size_t count = 0;
  while (count < SlotCount() && slots_[count * SLOT_LENGTH] != SLOT_END_MARK) ++count;
  return count;
}

FatListing::Range FatListing::RangeOf(size_t place) const {
  // An entry at place 12 with two long-name slots has the range from 10 up to, but not including,
  // 13.
  return {place - ReadLongName(slots_, place).slotCount, place + 1};
}

Entry FatListing::EntryAt(size_t place) const {
  const FatSlot slot = SlotAt(place);
  const std::string name = slot.Name();
  Entry entry = {.storedName = ReadLongName(slots_, place).text,
                 .isDirectory = slot.IsDirectory(),
                 .place = static_cast<uint32_t>(place)};
  if (entry.storedName.empty()) entry.storedName = ToUtf8(CodePage::OEM, name);
  entry.longName = LongNameOf(entry.storedName);
  // A name that no path could spell is left to an alias.
  if (IsValidLongName(name)) entry.shortName = FoldCase(name, NameStyle::SHORT);
  // Relies on the short name set just above, so this has to come last.
  if (entry.longName.empty()) entry.longName = LongNameOf(ToUtf8(CodePage::OEM, entry.shortName));
  return entry;
}

bool FatListing::IsTaken(std::string_view name, NameStyle style, Range except) {
  const Entry* holder = Names().Find(name, style);
  return holder && !except.Holds(holder->place);
}

std::string FatListing::ChooseShortName(const Entry& newEntry, Range except) {
  std::string name = ShortNameOf(newEntry.storedName);
  if (name.empty()) name = newEntry.shortName;
  // An empty name means that neither the stored name nor the entry gave one, so numbering starts
  // at once.
  for (int number = 1; name.empty() || IsTaken(name, NameStyle::SHORT, except); ++number) {
    name = NumberedName(newEntry.storedName, number);
  }
  return name;
}

Result<size_t> FatListing::MakeRoom(size_t count, Range reusable) {
  // An entry that is renamed keeps its place where it can, so that one write does it.
  if (count <= reusable.end - reusable.first) return reusable.end - count;
  const size_t used = UsedCount();
  size_t start = 0;
  for (size_t place = 0; place - start < count; ++place) {
    if (place == SlotCount()) {
      if (const DosError error = Grow(); Failed(error)) return error;
    }
    // Slots from the old end mark on are free whatever they hold. An occupied slot restarts the
    // run behind it.
    if (place < used && !SlotAt(place).IsErased() && !reusable.Holds(place)) start = place + 1;
  }
  return start;
}

DosError FatListing::Grow() {
  const int64_t length = store_.layout.clusterLength;
  // The root directory has a fixed area and no chain to lengthen.
  if (first_ == NO_CLUSTER || static_cast<int64_t>(slots_.size()) + length > MAX_DIRECTORY_LENGTH)
    return DosError::DISK_FULL;
  const Result<Clusters> more = store_.table.FindFree(1);
  if (!more) return more.Error();
  // The cluster is cleared before it is linked, or its old bytes would be read as entries.
  if (const DosError error = store_.WriteZeros(*more, 0, length); Failed(error)) return error;
  if (const DosError error = store_.table.Append(clusters_.back(), *more); Failed(error)) return error;
  clusters_.push_back(more->front());
  slots_.resize(slots_.size() + length);
  return DosError::NONE;
}

// The range is written in one go, with the slots in except unchanged. Erasing alters the first
// byte of a slot and leaves the rest.
DosError FatListing::EraseRange(Range range, Range except) {
  names_.reset();
  Bytes bytes =
      ByteView(slots_).Sub(range.first * SLOT_LENGTH, (range.end - range.first) * SLOT_LENGTH).ToBytes();
  for (size_t place = range.first; place < range.end; ++place) {
    if (!except.Holds(place)) bytes[(place - range.first) * SLOT_LENGTH] = SLOT_ERASED_MARK;
  }
  return WriteSlots(range.first, bytes);
}

DosError FatListing::WriteSlots(size_t place, ByteView bytes) {
  const size_t offset = place * SLOT_LENGTH;
  // Bytes that are already there cost no write.
  if (ByteView(slots_).Matches(offset, bytes)) return DosError::NONE;
  const auto write = [&](ByteView what) {
    return first_ == NO_CLUSTER ? store_.image.Write(store_.layout.rootOffset + offset, what)
                                : store_.Write(clusters_, offset, what);
  };
  const ByteSpan known = ByteSpan(slots_).Sub(offset, bytes.size());
  const DosError error = write(bytes);
  if (Failed(error)) {
    // The failed write may have changed part of the image, so the old bytes, still in memory, are
    // put back. The first error is returned whether or not that works.
    write(known);
  } else {
    known.Put(0, bytes);
  }
  return error;
}

}  // namespace kavalon
