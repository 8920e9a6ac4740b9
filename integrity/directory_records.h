// Follows a directory walk through the database's tree of directory records, and keeps that up to date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "integrity/database.h"
#include "platform/dos/directory_walk.h"

namespace kavalon {

// What becomes of the record of a directory that is gone.
enum class VanishedDirectories {
  FREED,   // it joins the free list; the records below it are no longer reached
  EMPTIED  // it stays in its chain, and the file records below it join their free list
};

// Where there is no record (a name that cannot be stored, a damaged database) the current one is NO_RECORD,
// as are all below it, and every file there is one that the database does not know.
class DirectoryRecords {
 public:
  // The walk starts at the root until it is moved down.
  DirectoryRecords(IntegrityDatabase& database, VanishedDirectories vanished);

  // Moves the start to this subdirectory of it, which gets a record when it has none.
  bool DescendInto(std::string_view name, int depth);

  // The walk has come to this directory: the start, or one of those that SyncSubdirectories was given.
  void Enter(const WalkedDirectory& directory);
  RecordOffset Current() const { return current_; }

  // Makes the current record's chain list all these subdirectories, in their order. New records get the
  // depth.
  void SyncSubdirectories(const std::vector<std::string>& names, int depth);

 private:
  void ReleaseFilesBelow(std::vector<IntegrityDirRecord> directories);

  IntegrityDatabase& database_;
  VanishedDirectories vanished_;
  RecordOffset start_ = FIRST_RECORD;
  RecordOffset current_ = FIRST_RECORD;
  // For each directory from the start down to the current one, the records of its subdirectories.
  std::vector<std::vector<RecordOffset>> checksumStack_{1};
};

}  // namespace kavalon
