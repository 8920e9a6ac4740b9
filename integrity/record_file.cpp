/*
 * Reads and writes fixed-size records by byte offset and keeps the free list that starts at the
 * first record. Reading goes through Peek, which checks that a record carries its own offset;
 * Read, ReadChain and ReadFree add the report of damage. TakeFreeRecord and Release relink the
 * list at its head, with PointBack mending the backward link of the record that follows.
 */
#include "integrity/record_file.h"

#include <algorithm>

namespace kavalon {

template <typename Record>
RecordFile<Record>::RecordFile(DatabaseFile& file, const RecordLayout& layout, Damage brokenChain)
    : file_(file), layout_(layout), brokenChain_(brokenChain), recordSize_(Record::StoredSize(layout)) {}

template <typename Record>
bool RecordFile<Record>::IsWhole() const {
  return file_.Length() % recordSize_ == 0 && Peek(FIRST_RECORD);
}

template <typename Record>
Bytes RecordFile<Record>::Encode(const Record& record) const {
  Bytes stored(recordSize_);
  record.Encode(layout_, stored);
  return stored;
}

template <typename Record>
std::optional<Record> RecordFile<Record>::Peek(RecordOffset offset) const {
  Bytes stored(recordSize_);
  // An offset inside a record is refused before anything is read.
  if (offset % recordSize_ != 0 || !file_.Read(offset, stored)) return std::nullopt;
  Record record = Record::Decode(layout_, stored);
  if (record.recordOffset != offset) return std::nullopt;
  return record;
}

template <typename Record>
std::optional<Record> RecordFile<Record>::Read(RecordOffset offset) const {
  std::optional<Record> record = Peek(offset);
  if (!record) file_.Guard().Report(brokenChain_);
  return record;
}

template <typename Record>
std::vector<Record> RecordFile<Record>::ReadChain(RecordOffset first) const {
  // A record can point back to only one other, so a chain that runs into itself fails at the first record
  // met twice: no chain is followed for more steps than the file has records.
  std::vector<Record> chain;
  RecordOffset previous = NO_RECORD;
  for (RecordOffset offset = first; offset != NO_RECORD; offset = chain.back().next) {
    std::optional<Record> record = Peek(offset);
    // The first record of a chain must have NO_RECORD as its prev, and each later one the offset
    // just visited. The anchor at FIRST_RECORD belongs to no such chain.
    if (!record || offset == FIRST_RECORD || record->prev != previous || record->state != RECORD_IN_USE ||
        !layout_.CanHold(record->name)) {
      file_.Guard().Report(brokenChain_);
      // The part read so far is dropped too. An empty chain gives the same result, so the guard
      // alone tells the two apart.
      return {};
    }
    chain.push_back(std::move(*record));
    previous = offset;
  }
  return chain;
}

template <typename Record>
void RecordFile<Record>::Write(const Record& record) {
  file_.MarkedWrite(record.recordOffset, Encode(record));
}

template <typename Record>
void RecordFile<Record>::Modify(RecordOffset offset, const std::function<void(Record&)>& change) {
  // The mark may lie in this very record, so it is made before the record is read.
  if (!file_.Guard().MayWrite()) return;
  if (std::optional<Record> record = Read(offset)) {
    change(*record);
    Write(*record);
  }
}

template <typename Record>
RecordOffset RecordFile<Record>::AppendOffset(size_t n) const {
  // Offsets are signed 32-bit numbers, hence the cap. In a file of 1000 bytes with 100-byte
  // records, n = 2 gives 1200.
  return static_cast<RecordOffset>(std::min<int64_t>(file_.Length() + n * recordSize_, INT32_MAX));
}

template <typename Record>
Record RecordFile<Record>::TakeFreeRecord() {
  const std::optional<Record> anchor = Read(FIRST_RECORD);
  std::optional<Record> taken = anchor ? ReadFree(anchor->next) : std::nullopt;
  // An empty free list ends here as well; the default record has no offset, which tells
  // RecordChain to append it.
  if (!taken) return {};
  // With a list of 0, 300, 500, taking 300 sets the prev of 500 to 0 and then the next of 0 to
  // 500.
  PointBack(taken->next, FIRST_RECORD);
  Modify(FIRST_RECORD, [&](Record& first) { first.next = taken->next; });
  // Name and other fields keep their old contents, so the caller has to fill them in.
  taken->prev = taken->next = NO_RECORD;
  taken->state = RECORD_IN_USE;
  // From now on a list that leads here again shows as damaged, and cannot hand the record out twice.
  Write(*taken);
  return *taken;
}

template <typename Record>
void RecordFile<Record>::Release(std::vector<Record> records) {
  const std::optional<Record> anchor = records.empty() ? std::nullopt : Read(FIRST_RECORD);
  if (!anchor) return;
  // Releasing 200 and 400 before a list that starts at 700 gives 0, 200, 400, 700, and 700 now
  // points back to 400.
  PointBack(anchor->next, records.back().recordOffset);
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].state = RECORD_FREE;
    records[i].prev = i == 0 ? FIRST_RECORD : records[i - 1].recordOffset;
    records[i].next = i + 1 == records.size() ? anchor->next : records[i + 1].recordOffset;
    Write(records[i]);
  }
  // The anchor changes last: until then it still leads to the old list, not to records that are
  // half linked.
  Modify(FIRST_RECORD, [&](Record& first) { first.next = records.front().recordOffset; });
}

template <typename Record>
std::optional<Record> RecordFile<Record>::ReadFree(RecordOffset offset) const {
  // The end of the list is no damage, so nothing is reported.
  if (offset == NO_RECORD) return std::nullopt;
  std::optional<Record> record = Peek(offset);
  if (record && offset != FIRST_RECORD && record->state == RECORD_FREE) return record;
  file_.Guard().Report(Damage::FREE_LIST);
  return std::nullopt;
}

template <typename Record>
void RecordFile<Record>::PointBack(RecordOffset rest, RecordOffset last) {
  if (std::optional<Record> record = ReadFree(rest)) {
    record->prev = last;
    Write(*record);
  }
}

// The member functions are defined in this file, so a further record type needs its own line here.
template class RecordFile<IntegrityDirRecord>;
template class RecordFile<IntegrityFileRecord>;

}  // namespace kavalon
