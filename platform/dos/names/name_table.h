// The entries of one directory, each reachable by a short and a long name of its own.
//
// An entry that lacks a name, or whose name an earlier one has, gets an alias such as LO~3F9KA.EXE. That
// comes from its stored name alone, so it stays with the file whatever becomes of its neighbours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/names/entry.h"

namespace kavalon {

// The short name that a drive gives a stored name. Where another entry holds that name already, the one it
// gets instead differs only in the digits of its stem.
std::string DriveShortNameOf(std::string_view storedName);

class NameTable {
 public:
  NameTable() = default;
  explicit NameTable(std::vector<Entry> entries);

  const std::vector<Entry>& Entries() const { return entries_; }
  // By a name of either style; the caller's own comes first.
  const Entry* Find(std::string_view name, NameStyle style) const;
  const Entry* FindStored(std::string_view storedName) const;

  // These fail where a name is contested, as the outcome then depends on all entries and their order: the
  // table must then be built anew. They do not keep the order.
  bool Add(Entry entry);
  bool Remove(std::string_view storedName);

 private:
  using Index = std::unordered_map<std::string, uint32_t>;

  Index& IndexOf(NameStyle style) { return style == NameStyle::SHORT ? byShortName_ : byLongName_; }
  const Entry* FindIn(NameStyle style, std::string_view name) const;
  const Entry* FindByFormerAlias(std::string_view name) const;
  void Claim(NameStyle style, std::string& name, uint32_t position);
  void ClaimNames(uint32_t position);
  void GiveAlias(uint32_t position);

  std::vector<Entry> entries_;
  Index byShortName_;
  Index byLongName_;  // in upper case
  uint32_t contests_ = 0;
};

}  // namespace kavalon
