/*
 * Builds and looks up two hash indexes, one per name style, whose values are positions in one
 * shared vector of entries. Filling goes in two steps: entries first claim the names they came
 * with, and those left without one then receive an alias hashed from the stored name. A count of
 * contests records whether a name was ever taken twice, and decides whether a single entry can be
 * added or removed in place. Lookups fold the case of the name before they search an index.
 */
#include "platform/dos/names/name_table.h"

#include <algorithm>

#include "base/text.h"
#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr std::string_view ALIAS_DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t ALIAS_DIGIT_COUNT = 5;
constexpr size_t ALIAS_PREFIX_LENGTH = 2;
// The largest prime that five digits hold. With this small a base, names that differ only in a number of
// up to five figures never share an alias.
constexpr uint64_t ALIAS_MODULUS = 60'466'169;
constexpr uint64_t ALIAS_BASE = 37;

// The salt only carries the hash on, so the characters before the tilde and the extension stay the
// same. Digits come out lowest first: a stored name "A" hashes to 65, which is 1 * 36 + 29, and
// gives the stem A~T1000. Two characters, the tilde and five digits just fill the eight of a short
// stem.
std::string AliasOf(std::string_view storedName, std::string_view salt = {}) {
  uint64_t hash = 0;
  for (const std::string_view text : {storedName, salt}) {
    for (const unsigned char c : text) hash = (hash * ALIAS_BASE + c) % ALIAS_MODULUS;
  }
  const NameParts parts = SplitName(storedName);
  std::string stem = ShortNameCharacters(parts.stem, ALIAS_PREFIX_LENGTH) + '~';
  for (size_t digit = 0; digit < ALIAS_DIGIT_COUNT; ++digit, hash /= ALIAS_DIGITS.size()) {
    stem += ALIAS_DIGITS[hash % ALIAS_DIGITS.size()];
  }
  return JoinName(stem, ShortNameCharacters(parts.extension, MAX_EXTENSION_LENGTH));
}

bool LooksLikeAlias(std::string_view name) {
  const std::string_view stem = SplitName(name).stem;
  // The length test comes first, as the subtraction would wrap around on a shorter stem.
  return stem.size() > ALIAS_DIGIT_COUNT && stem[stem.size() - ALIAS_DIGIT_COUNT - 1] == '~';
}

}  // namespace

std::string DriveShortNameOf(std::string_view storedName) {
  std::string name = ShortNameOf(storedName);
  return name.empty() ? AliasOf(storedName) : name;
}

NameTable::NameTable(std::vector<Entry> entries) : entries_(std::move(entries)) {
  byShortName_.reserve(entries_.size());
  byLongName_.reserve(entries_.size());
  // A file that is really called so comes before an alias.
  for (uint32_t position = 0; position < entries_.size(); ++position) ClaimNames(position);
  for (uint32_t position = 0; position < entries_.size(); ++position) GiveAlias(position);
}

const Entry* NameTable::Find(std::string_view name, NameStyle style) const {
  if (const Entry* entry = FindIn(style, name)) return entry;
  if (const Entry* entry = FindIn(style == NameStyle::SHORT ? NameStyle::LONG : NameStyle::SHORT, name))
    return entry;
  return LooksLikeAlias(name) ? FindByFormerAlias(name) : nullptr;
}

// An empty long name finds nothing, since empty names are never indexed. The stored name is
// compared because the entry found may be a namesake. After a contest the entry may sit under a
// salted alias, which only the scan finds.
const Entry* NameTable::FindStored(std::string_view storedName) const {
  const auto isIt = [storedName](const Entry& entry) { return entry.storedName == storedName; };
  for (const std::string& name : {LongNameOf(storedName), AliasOf(storedName)}) {
    const Entry* entry = FindIn(NameStyle::LONG, name);
    if (entry && isIt(*entry)) return entry;
  }
  if (contests_ == 0) return nullptr;
  const auto found = std::find_if(entries_.begin(), entries_.end(), isIt);
  return found == entries_.end() ? nullptr : &*found;
}

// The entry goes in even when the result is false. The count never goes down, so after one contest
// each later call returns false too.
bool NameTable::Add(Entry entry) {
  const auto position = static_cast<uint32_t>(entries_.size());
  entries_.push_back(std::move(entry));
  ClaimNames(position);
  GiveAlias(position);
  return contests_ == 0;
}

bool NameTable::Remove(std::string_view storedName) {
  const Entry* entry = FindStored(storedName);
  if (!entry) return true;
  if (contests_ != 0) return false;

  const auto position = static_cast<uint32_t>(entry - entries_.data());
  for (const NameStyle style : {NameStyle::SHORT, NameStyle::LONG}) {
    // Repointing the last entry must precede the erasing: where the removed entry is itself the
    // last, the reverse order would put its keys back.
    IndexOf(style)[FoldCase(entries_.back().Name(style), style)] = position;
    IndexOf(style).erase(FoldCase(entry->Name(style), style));
  }
  std::swap(entries_[position], entries_.back());
  entries_.pop_back();
  return true;
}

const Entry* NameTable::FindIn(NameStyle style, std::string_view name) const {
  const Index& index = style == NameStyle::SHORT ? byShortName_ : byLongName_;
  const auto found = index.find(FoldCase(name, style));
  return found == index.end() ? nullptr : &entries_[found->second];
}

// A file whose namesake has gone takes over the plain name, but a program may still hold its alias.
const Entry* NameTable::FindByFormerAlias(std::string_view name) const {
  // Only the unsalted alias can be recomputed from an entry; a salted one also depends on the
  // count at that time.
  const std::string alias = ToUpper(name);
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&alias](const Entry& entry) {
    return AliasOf(entry.storedName) == alias;
  });
  return found == entries_.end() ? nullptr : &*found;
}

// The earlier holder keeps a contested name. Clearing the loser's marks it for GiveAlias.
void NameTable::Claim(NameStyle style, std::string& name, uint32_t position) {
  if (name.empty() || IndexOf(style).emplace(FoldCase(name, style), position).second) return;
  name.clear();
  ++contests_;
}

void NameTable::ClaimNames(uint32_t position) {
  Claim(NameStyle::SHORT, entries_[position].shortName, position);
  Claim(NameStyle::LONG, entries_[position].longName, position);
}

void NameTable::GiveAlias(uint32_t position) {
  Entry& entry = entries_[position];
  if (!entry.shortName.empty() && !entry.longName.empty()) return;

  std::string alias = AliasOf(entry.storedName);
  // Aliases are upper case already, so they serve as keys unfolded. Being free in both indexes
  // lets one alias stand for both styles, and raising the count gives each try a new salt.
  while (byShortName_.contains(alias) || byLongName_.contains(alias)) {
    alias = AliasOf(entry.storedName, std::to_string(++contests_));
  }
  if (entry.shortName.empty()) Claim(NameStyle::SHORT, entry.shortName = alias, position);
  if (entry.longName.empty()) Claim(NameStyle::LONG, entry.longName = alias, position);
}

}  // namespace kavalon
