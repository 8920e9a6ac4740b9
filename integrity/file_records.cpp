/*
 * Compares, restores and records the files of one directory against their database records.
 * FileRecords loads the directory's chain, FindFileRecord hands out a KnownFile for a name in it,
 * and Add takes in names that were not found. Changes to a known file's record are written at
 * once, whereas added records wait in the chain until Finish stores it.
 */
#include "integrity/file_records.h"

namespace kavalon {
namespace {

DosFile OpenToRead(const IntegrityDatabase& database, std::string_view name) {
  return {database.TheDos(), name, FileAccess::READ};
}

std::optional<FileSnapshot> TakeSnapshot(const IntegrityDatabase& database, std::string_view name) {
  return ComputeFileChecksums(OpenToRead(database, name), database.Format().sums);
}

// An empty file has no block, and its record keeps the one that it had.
void Remember(IntegrityDatabase& database, IntegrityFileRecord& record, const FileSnapshot& snapshot) {
  record.checksums = snapshot.checksums;
  if (snapshot.checksums.fileSize > 0) database.WriteReconstructionBlock(record, snapshot.block);
}

std::optional<FileSnapshot> RecordedSnapshot(const IntegrityDatabase& database,
                                             const IntegrityFileRecord& record) {
  const std::optional<ReconstructionBlock> block = database.ReadReconstructionBlock(record);
  // CanReconstruct and Reconstruct both come through here, so a file without a readable block or a
  // program's name is refused by both.
  if (!block || !IsProgramFile(record.name)) return std::nullopt;
  return FileSnapshot{.checksums = record.checksums, .block = *block};
}

}  // namespace

FileCondition KnownFile::Compare() const {
  return CompareWithChecksums(OpenToRead(database_, Name()), record_.checksums, database_.Format().sums);
}

bool KnownFile::CanReconstruct() const {
  const std::optional<FileSnapshot> recorded = RecordedSnapshot(database_, record_);
  return recorded && IsReconstructable(OpenToRead(database_, Name()), *recorded, database_.Format().sums);
}

bool KnownFile::Reconstruct(FileTimeRule time) {
  const std::optional<FileSnapshot> recorded = RecordedSnapshot(database_, record_);
  // The order matters: the mark is raised only when there is something to restore, and the program
  // is not touched if the mark cannot be written.
  if (!recorded || !database_.MarkUpdating() ||
      !ReconstructFile(database_.TheDos(), Name(), *recorded, database_.Format().sums, time)) {
    return false;
  }
  database_.WriteFileRecord(record_);
  return true;
}

bool KnownFile::Update() {
  const std::optional<FileSnapshot> snapshot = TakeSnapshot(database_, Name());
  if (!snapshot) return false;
  // Comes before the record is written, because it may give the record a new block offset.
  Remember(database_, record_, *snapshot);
  database_.WriteFileRecord(record_);
  return database_.IsSound();
}

// The record that it replaces would have the next walk pass over the infected file unscanned.
void KnownFile::Forget() {
  // The block's offset is kept, so a later Update can write over the same block.
  record_.checksums = {};
  database_.WriteFileRecordNow(record_);
}

FileRecords::FileRecords(IntegrityDatabase& database, RecordOffset directory)
    : database_(database), directory_(directory), chain_(database.FileChainOf(directory)) {}

std::optional<KnownFile> FileRecords::FindFileRecord(std::string_view name) {
  IntegrityFileRecord* record = database_.IsSound() ? chain_.Meet(name) : nullptr;
  // A record without an offset was added in this very step: the directory lists the name twice.
  if (!record || record->recordOffset == NO_RECORD) return std::nullopt;
  if (record->name != name) {
    record->name = name;
    database_.WriteFileRecord(*record);
  }
  // The result refers to the record inside the chain and must not be used once this object is
  // gone.
  return KnownFile(database_, *record);
}

void FileRecords::Add(std::string_view name) {
  if (directory_ == NO_RECORD || !database_.IsSound() || !database_.Format().layout.CanHold(name)) return;
  // Taken before a free record is, or an unreadable file would use up a record from the free list
  // for nothing.
  const std::optional<FileSnapshot> snapshot = TakeSnapshot(database_, name);
  if (!snapshot) return;
  IntegrityFileRecord record = database_.TakeFreeFileRecord();
  record.name = name;
  Remember(database_, record, *snapshot);
  chain_.Add(std::move(record));
}

void FileRecords::Finish(UnmetRecords unmet) {
  chain_.Store(unmet, [&](RecordOffset first) { database_.SetFirstFile(directory_, first); });
}

}  // namespace kavalon
