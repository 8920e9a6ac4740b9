/*
 * Keeps a stack of record offsets in step with a directory walk, so that each directory entered
 * finds its record by its index in its parent's list. Enter selects the current record, and
 * SyncSubdirectories then fills the list that the next deeper level will look into. It must
 * therefore run for a directory before its subdirectories are entered.
 */
#include "integrity/directory_records.h"

namespace kavalon {
namespace {

// The subdirectory records of one directory while they are brought up to date.
class Subdirectories {
 public:
  Subdirectories(IntegrityDatabase& database, RecordOffset parent)
      : database_(database), parent_(parent), chain_(database.DirectoryChainOf(parent)) {}

  // The record of each name, found or made, once the chain is stored.
  std::vector<RecordOffset> Sync(const std::vector<std::string>& names, int depth, UnmetRecords unmet) {
    std::vector<RecordOffset> offsets(names.size(), NO_RECORD);
    if (parent_ == NO_RECORD) return offsets;
    std::vector<const IntegrityDirRecord*> records;
    records.reserve(names.size());
    for (const std::string& name : names) records.push_back(MeetOrAdd(name, depth));
    chain_.Store(unmet, [&](RecordOffset first) { database_.SetFirstChild(parent_, first); });
    // A new record that reuses no free one has its offset only after Store, so the offsets are
    // read now. After damage they stay NO_RECORD.
    for (size_t i = 0; i < names.size(); ++i) {
      if (records[i] && database_.IsSound()) offsets[i] = records[i]->recordOffset;
    }
    return offsets;
  }

  std::vector<IntegrityDirRecord> Unmet() const { return chain_.Unmet(); }

 private:
  const IntegrityDirRecord* MeetOrAdd(const std::string& name, int depth) {
    if (const IntegrityDirRecord* known = chain_.Meet(name)) return known;
    if (!database_.IsSound() || !database_.Format().layout.CanHold(name)) return nullptr;
    IntegrityDirRecord record;
    // Only the offset of a free record is taken over, so nothing of the vanished directory's
    // children or files clings to the new one.
    record.recordOffset = database_.TakeFreeDirRecord().recordOffset;
    record.name = name;
    record.parent = parent_;
    record.depth = static_cast<uint8_t>(depth);
    return &chain_.Add(std::move(record));
  }

  IntegrityDatabase& database_;
  RecordOffset parent_;
  RecordChain<IntegrityDirRecord> chain_;
};

}  // namespace

DirectoryRecords::DirectoryRecords(IntegrityDatabase& database, VanishedDirectories vanished)
    : database_(database), vanished_(vanished) {}

bool DirectoryRecords::DescendInto(std::string_view name, int depth) {
  Subdirectories subdirectories(database_, start_);
  start_ = subdirectories.Sync({std::string(name)}, depth, UnmetRecords::KEPT_IN_PLACE).front();
  current_ = start_;
  return start_ != NO_RECORD;
}

void DirectoryRecords::Enter(const WalkedDirectory& directory) {
  // Drops the lists of deeper levels and of the sibling just left. Going from depth 2 back to
  // depth 1 cuts three lists to one, the start's, where the index is looked up; an empty list for
  // this directory is then pushed.
  checksumStack_.resize(directory.depth);
  if (checksumStack_.empty()) {
    current_ = start_;
  } else {
    current_ =
        directory.index < checksumStack_.back().size() ? checksumStack_.back()[directory.index] : NO_RECORD;
  }
  checksumStack_.emplace_back();
}

void DirectoryRecords::SyncSubdirectories(const std::vector<std::string>& names, int depth) {
  const bool freed = vanished_ == VanishedDirectories::FREED;
  Subdirectories subdirectories(database_, current_);
  checksumStack_.back() =
      subdirectories.Sync(names, depth, freed ? UnmetRecords::RELEASED : UnmetRecords::KEPT_BEHIND);
  if (!freed) ReleaseFilesBelow(subdirectories.Unmet());
}

void DirectoryRecords::ReleaseFilesBelow(std::vector<IntegrityDirRecord> directories) {
  // A list of pending directories takes the place of recursion. It runs empty even in a damaged
  // tree, because SubdirectoriesOf then returns nothing.
  while (!directories.empty()) {
    const RecordOffset directory = directories.back().recordOffset;
    directories.pop_back();
    for (IntegrityDirRecord& child : database_.SubdirectoriesOf(directory)) {
      directories.push_back(std::move(child));
    }
    database_.ReleaseFilesOf(directory);
  }
}

}  // namespace kavalon
