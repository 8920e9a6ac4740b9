// Brings one chain of records into line with the entries of its directory.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "integrity/record_file.h"

namespace kavalon {

// What becomes of the records whose names were not met.
enum class UnmetRecords {
  RELEASED,      // the whole directory was seen, so they are gone
  KEPT_BEHIND,   // they follow those that were met
  KEPT_IN_PLACE  // nothing moves, and new records come last
};

// The chain is read once and relinked once, and only records that change are written.
template <typename Record>
class RecordChain {
 public:
  RecordChain(RecordFile<Record>& file, std::vector<Record> records);

  // The record of that name, whatever its case, or null. Records stay where they are in memory.
  Record* Meet(std::string_view name);
  // A record from RecordFile::TakeFreeRecord. One without an offset gets it in Store.
  Record& Add(Record record);
  std::vector<Record> Unmet() const;

  // Calls `setFirst` when another record now heads the chain.
  void Store(UnmetRecords unmet, const std::function<void(RecordOffset)>& setFirst);

 private:
  struct Entry {
    Record record;
    bool isMet = false;
    bool isNew = false;
  };

  std::vector<Entry*> NewOrder(UnmetRecords unmet);

  RecordFile<Record>& file_;
  RecordOffset first_;
  std::deque<Entry> entries_;
  std::unordered_map<std::string, Entry*> byName_;
  std::vector<Entry*> met_;
};

extern template class RecordChain<IntegrityDirRecord>;
extern template class RecordChain<IntegrityFileRecord>;

}  // namespace kavalon
