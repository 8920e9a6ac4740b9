/*
 * Matches the stored chain of one directory against the names that are met, then relinks it in one
 * go. The constructor, Meet and Add gather entries in memory; Store settles the order, gives
 * offsets to records without one, writes the links and frees what was dropped. Store comes last,
 * since it goes by what was met until then.
 */
#include "integrity/record_chain.h"

#include "base/text.h"

namespace kavalon {

// A deque's elements stay put as it grows at the end, so byName_ and met_ can point to them.
template <typename Record>
RecordChain<Record>::RecordChain(RecordFile<Record>& file, std::vector<Record> records)
    : file_(file), first_(records.empty() ? NO_RECORD : records.front().recordOffset) {
  for (Record& record : records) {
    Entry& entry = entries_.emplace_back(Entry{.record = std::move(record)});
    byName_.emplace(ToUpper(entry.record.name), &entry);
  }
}

template <typename Record>
Record* RecordChain<Record>::Meet(std::string_view name) {
  const auto found = byName_.find(ToUpper(name));
  if (found == byName_.end()) return nullptr;
  Entry& entry = *found->second;
  if (!std::exchange(entry.isMet, true)) met_.push_back(&entry);
  return &entry.record;
}

template <typename Record>
Record& RecordChain<Record>::Add(Record record) {
  Entry& entry = entries_.emplace_back(Entry{.record = std::move(record), .isMet = true, .isNew = true});
  byName_.emplace(ToUpper(entry.record.name), &entry);
  met_.push_back(&entry);
  return entry.record;
}

template <typename Record>
std::vector<Record> RecordChain<Record>::Unmet() const {
  std::vector<Record> unmet;
  for (const Entry& entry : entries_) {
    if (!entry.isMet) unmet.push_back(entry.record);
  }
  return unmet;
}

template <typename Record>
auto RecordChain<Record>::NewOrder(UnmetRecords unmet) -> std::vector<Entry*> {
  if (unmet == UnmetRecords::RELEASED) return met_;
  const bool inPlace = unmet == UnmetRecords::KEPT_IN_PLACE;
  std::vector<Entry*> order = inPlace ? std::vector<Entry*>() : met_;
  // New entries are in met_ already and last in entries_, so neither order holds them twice.
  for (Entry& entry : entries_) {
    if (inPlace || !entry.isMet) order.push_back(&entry);
  }
  return order;
}

template <typename Record>
void RecordChain<Record>::Store(UnmetRecords unmet, const std::function<void(RecordOffset)>& setFirst) {
  const std::vector<Entry*> order = NewOrder(unmet);
  size_t appended = 0;
  // Offsets come before links, because a record may point on to one that is not yet written.
  for (Entry* entry : order) {
    if (entry->record.recordOffset == NO_RECORD) entry->record.recordOffset = file_.AppendOffset(appended++);
  }

  const auto offsetAt = [&](size_t i) {
    return i < order.size() ? order[i]->record.recordOffset : NO_RECORD;
  };
  // When 200 is dropped from 100, 200, 300, record 100 gets next 300 and 300 gets prev 100.
  for (size_t i = 0; i < order.size(); ++i) {
    Record& record = order[i]->record;
    const RecordOffset prev = i == 0 ? NO_RECORD : offsetAt(i - 1);
    const RecordOffset next = offsetAt(i + 1);
    // A new record that is alone has matching links already, but still has to be written.
    if (!order[i]->isNew && record.prev == prev && record.next == next) continue;
    record.prev = prev;
    record.next = next;
    file_.Write(record);
  }
  if (offsetAt(0) != first_) setFirst(offsetAt(0));
  if (unmet == UnmetRecords::RELEASED) file_.Release(Unmet());
}

template class RecordChain<IntegrityDirRecord>;
template class RecordChain<IntegrityFileRecord>;

}  // namespace kavalon
