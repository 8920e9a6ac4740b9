// A file of chained records with its free list. Records are never removed; the file only grows.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "integrity/database_file.h"
#include "integrity/records.h"

namespace kavalon {

// For IntegrityDirRecord and IntegrityFileRecord. Whatever is found amiss is reported to the file's guard.
template <typename Record>
class RecordFile {
 public:
  // `brokenChain` is the damage that a bad record of this file counts as.
  RecordFile(DatabaseFile& file, const RecordLayout& layout, Damage brokenChain);

  // It has its first record and does not end inside one.
  bool IsWhole() const;
  Bytes Encode(const Record& record) const;

  // None unless a record lies there and knows that it does. This alone reports nothing.
  std::optional<Record> Peek(RecordOffset offset) const;
  std::optional<Record> Read(RecordOffset offset) const;
  // The records from `first` on, all in use and with plain names; nothing when one is not.
  std::vector<Record> ReadChain(RecordOffset first) const;

  void Write(const Record& record);
  // Changes the record as it is on the disk, so that no stale copy is ever written back.
  void Modify(RecordOffset offset, const std::function<void(Record&)>& change);
  // Where the n-th record from now on will be appended.
  RecordOffset AppendOffset(size_t n) const;

  // The first free record, off its list and in use; else an empty one without an offset.
  Record TakeFreeRecord();
  // Puts records that no chain leads to at the head of the free list, in their order.
  void Release(std::vector<Record> records);

 private:
  std::optional<Record> ReadFree(RecordOffset offset) const;
  // Makes the free list go on from `last`, which may be its anchor, with the record at `rest`.
  void PointBack(RecordOffset rest, RecordOffset last);

  DatabaseFile& file_;
  RecordLayout layout_;
  Damage brokenChain_;
  int32_t recordSize_;
};

extern template class RecordFile<IntegrityDirRecord>;
extern template class RecordFile<IntegrityFileRecord>;

}  // namespace kavalon
