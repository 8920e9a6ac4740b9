// The integrity database of one drive: directory records (.IMP), file records (.ORT) and reconstruction
// blocks (.ANT) in its root. When it is opened, rebuilt or given up is each scanner's own decision.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "integrity/record_chain.h"

namespace kavalon {

// The extensions of the three files, the header's first.
constexpr std::array<std::string_view, 3> DATABASE_EXTENSIONS = {".ORT", ".ANT", ".IMP"};

// The name in the header of a database that is not being changed.
constexpr std::string_view CLOSED_MARK = "********.***";

struct DatabaseFormat {
  std::string_view baseName;  // of the three files
  RecordLayout layout;
  ChecksumFunctions sums;
  uint16_t version;
  uint16_t revision;
};

struct DatabaseHeader {
  std::string mark;
  uint16_t version = 0;
  uint16_t revision = 0;
};

// Deletes the three files of the drive's database in its turn. The paths of those that are still there:
// all of them while another program uses the database.
std::vector<std::string> DeleteDatabaseFiles(Dos& dos, int drive, std::string_view baseName);

// One program at a time uses a database: from before its files are opened until they are closed, it holds
// the database's turn, which ends with the program however it ends. So a mark of an unfinished update that
// a program finds in its turn was left by one that has ended.
class IntegrityDatabase {
 public:
  // Nothing is opened yet. `markUpdating` is the WriteGuard's.
  IntegrityDatabase(Dos& dos, int drive, const DatabaseFormat& format, std::function<bool()> markUpdating);
  IntegrityDatabase(const IntegrityDatabase&) = delete;
  IntegrityDatabase& operator=(const IntegrityDatabase&) = delete;

  // Holds nothing while another program has the turn, or where the machine cannot keep it; it says which.
  const Claim& TakeTurn();
  void EndTurn() { turn_.Drop(); }
  // Whether any of the three is there as a file.
  bool HasFiles();
  // None unless all three files open. A header that cannot be read is empty.
  std::optional<DatabaseHeader> OpenFiles();
  // Whether this program can read a database with that header.
  bool Understands(const DatabaseHeader& header) const;
  // No file is cut off inside a record. A later revision is also set back to this program's.
  bool Adopt(const DatabaseHeader& header);
  // In place of whatever is there: the root's record, the header and no blocks. On failure nothing is left.
  bool CreateFiles();
  void CloseFiles();
  void DeleteFiles();
  // Sets the attributes of the mask to those given.
  void ChangeAttributes(FileAttributes mask, FileAttributes attributes);
  // Puts all that was written to the three files on the disk.
  bool CommitFiles();
  // Writes the header's name, damaged or not, and puts it on the disk. What was written before goes on the
  // disk first, and nothing that follows can reach it before the mark: so a power cut never leaves a mark
  // that vouches for records it did not cover.
  bool WriteMark(std::string_view mark);

  // Raises the scanner's mark of an unfinished update before something that the database vouches for is
  // written, such as a program that is put back from its block. False when the database may not be written.
  bool MarkUpdating() { return guard_.MayWrite(); }
  // Once there is damage nothing more is written, and no record is found.
  Damage FoundDamage() const { return guard_.FoundDamage(); }
  bool IsSound() const { return FoundDamage() == Damage::NONE; }

  Dos& TheDos() const { return dos_; }
  const DatabaseFormat& Format() const { return format_; }

  // The chains of a directory, every record checked. Nothing for NO_RECORD.
  std::vector<IntegrityDirRecord> SubdirectoriesOf(RecordOffset directory);
  RecordChain<IntegrityDirRecord> DirectoryChainOf(RecordOffset directory);
  RecordChain<IntegrityFileRecord> FileChainOf(RecordOffset directory);
  void SetFirstChild(RecordOffset directory, RecordOffset first);
  void SetFirstFile(RecordOffset directory, RecordOffset first);
  void ReleaseFilesOf(RecordOffset directory);

  // The first free record, off its list and in use; else an empty one without an offset.
  IntegrityDirRecord TakeFreeDirRecord() { return directories_.TakeFreeRecord(); }
  IntegrityFileRecord TakeFreeFileRecord() { return files_.TakeFreeRecord(); }
  void WriteFileRecord(const IntegrityFileRecord& record) { files_.Write(record); }
  // For a record whose loss to a power cut would mislead the next walk: it is on the disk when this
  // returns, or the database counts as damaged.
  void WriteFileRecordNow(const IntegrityFileRecord& record);

  std::optional<ReconstructionBlock> ReadReconstructionBlock(const IntegrityFileRecord& record) const;
  // Over the record's block, or appended when it has none, which the record then notes.
  void WriteReconstructionBlock(IntegrityFileRecord& record, const ReconstructionBlock& block);

 private:
  std::array<DatabaseFile*, 3> AllFiles() { return {&fileRecords_, &blocks_, &directoryRecords_}; }
  bool OpenAll(OpenAction action);
  std::optional<IntegrityDirRecord> ReadDirRecord(RecordOffset directory);
  std::vector<IntegrityFileRecord> FilesOf(RecordOffset directory);
  bool HoldsBlockAt(int32_t offset) const;

  Dos& dos_;
  const DatabaseFormat& format_;
  int drive_;
  Claim turn_;
  WriteGuard guard_;
  DatabaseFile directoryRecords_;
  DatabaseFile fileRecords_;
  DatabaseFile blocks_;
  RecordFile<IntegrityDirRecord> directories_;
  RecordFile<IntegrityFileRecord> files_;
};

}  // namespace kavalon
