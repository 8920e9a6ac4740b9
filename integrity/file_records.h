// The file records of the current directory while a scanner goes through its files.
#pragma once

#include <optional>
#include <string_view>

#include "integrity/database.h"
#include "integrity/reconstruction.h"

namespace kavalon {

// A file that the database knows. Its record's name is its path.
class KnownFile {
 public:
  KnownFile(IntegrityDatabase& database, IntegrityFileRecord& record)
      : database_(database), record_(record) {}

  const std::string& Name() const { return record_.name; }
  FileCondition Compare() const;

  // It is a program that differs from its record only in its head, its tail and beyond its old end.
  bool CanReconstruct() const;
  // While the program is rewritten the database is marked as being changed, so that a walk cut off then is
  // known by the next. The record is written again afterwards.
  bool Reconstruct(FileTimeRule time);

  // The file as it is now becomes the reference. False, and the record stays, when it cannot be read.
  bool Update();
  // For a record that was made before the file's virus was known, and would hide the virus or put it back. It
  // becomes that of an empty file: the file counts as changed until the next Update, and is not
  // reconstructed.
  void Forget();

 private:
  IntegrityDatabase& database_;
  IntegrityFileRecord& record_;
};

// With NO_RECORD for the directory, or a damaged database, no file is known and none is recorded.
class FileRecords {
 public:
  FileRecords(IntegrityDatabase& database, RecordOffset directory);

  // Files are looked up in the order that the chain is to have. A known one takes on this spelling of its
  // name.
  std::optional<KnownFile> FindFileRecord(std::string_view name);
  // Records a file that was not found, unless it cannot be read.
  void Add(std::string_view name);
  // Writes the chain. Nothing else may be called afterwards.
  void Finish(UnmetRecords unmet);

 private:
  IntegrityDatabase& database_;
  RecordOffset directory_;
  RecordChain<IntegrityFileRecord> chain_;
};

}  // namespace kavalon
