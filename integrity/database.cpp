/*
 * Joins the three files of a drive's database into a tree of directory records, from which file
 * records and their reconstruction blocks hang. A caller takes the turn, opens the files and
 * passes the header to Understands and then Adopt, or creates the files anew; then it reads
 * chains, changes them and stores them. All three files share one guard, so the first damage
 * reported through any of them ends chain lookups and marked writes for the whole database.
 */
#include "integrity/database.h"

#include <algorithm>

#include "base/dos_path.h"

namespace kavalon {
namespace {

constexpr int32_t BLOCK_SIZE = std::tuple_size_v<ReconstructionBlock>;

std::string PathOf(int drive, std::string_view baseName, std::string_view extension) {
  return RootOf(drive).append(baseName).append(extension);
}

// Named by the header's file, which is there whenever the database is.
Claim HoldDatabase(Dos& dos, int drive, std::string_view baseName) {
  return dos.HoldFile(PathOf(drive, baseName, DATABASE_EXTENSIONS[0]));
}

IntegrityDirRecord NewRoot() {
  IntegrityDirRecord root;
  root.recordOffset = FIRST_RECORD;
  root.name = "\\";
  return root;
}

// The header has the shape of a file record, with the version and the revision for its first two sums.
IntegrityFileRecord NewHeader(const DatabaseFormat& format) {
  IntegrityFileRecord header;
  header.recordOffset = FIRST_RECORD;
  header.name = CLOSED_MARK;
  header.state = RECORD_HEADER;
  header.checksums.headTailSumA = format.version;
  header.checksums.headTailSumB = format.revision;
  return header;
}

}  // namespace

std::vector<std::string> DeleteDatabaseFiles(Dos& dos, int drive, std::string_view baseName) {
  const Claim turn = HoldDatabase(dos, drive, baseName);
  std::vector<std::string> remaining;
  for (const std::string_view extension : DATABASE_EXTENSIONS) {
    std::string path = PathOf(drive, baseName, extension);
    // Without the turn nothing is deleted and Status alone decides, so the list holds whatever
    // exists. A file that was not there to begin with is not listed.
    if (!(turn && DeleteFileForce(dos, path)) && dos.Status(path)) remaining.push_back(std::move(path));
  }
  return remaining;
}

// The guard has to be built before the files, which keep a reference to it; the member order in
// the class sees to that. The format is kept by reference too and must outlive the database.
IntegrityDatabase::IntegrityDatabase(Dos& dos, int drive, const DatabaseFormat& format,
                                     std::function<bool()> markUpdating)
    : dos_(dos),
      format_(format),
      drive_(drive),
      guard_(std::move(markUpdating)),
      directoryRecords_(dos, PathOf(drive, format.baseName, ".IMP"), guard_),
      fileRecords_(dos, PathOf(drive, format.baseName, ".ORT"), guard_),
      blocks_(dos, PathOf(drive, format.baseName, ".ANT"), guard_),
      directories_(directoryRecords_, format.layout, Damage::DIRECTORY_CHAIN),
      files_(fileRecords_, format.layout, Damage::FILE_CHAIN) {}

const Claim& IntegrityDatabase::TakeTurn() {
  turn_ = HoldDatabase(dos_, drive_, format_.baseName);
  return turn_;
}

bool IntegrityDatabase::HasFiles() {
  const auto exists = [&](const DatabaseFile* file) {
    const std::optional<FileStatus> status = dos_.Status(file->Path());
    return status && !(status->attributes & ATTRIBUTE_DIRECTORY);
  };
  const std::array<DatabaseFile*, 3> files = AllFiles();
  return std::any_of(files.begin(), files.end(), exists);
}

std::optional<DatabaseHeader> IntegrityDatabase::OpenFiles() {
  if (!OpenAll(OpenAction::EXISTING)) return std::nullopt;
  // An unreadable header becomes version 0 and revision 0 instead of a failure, which leaves the
  // verdict to Understands.
  const IntegrityFileRecord header = files_.Peek(FIRST_RECORD).value_or(IntegrityFileRecord());
  return DatabaseHeader{.mark = header.name,
                        .version = header.checksums.headTailSumA,
                        .revision = header.checksums.headTailSumB};
}

bool IntegrityDatabase::Understands(const DatabaseHeader& header) const {
  // With a format of version 3 and revision 2, headers 3.2 and 3.5 pass, while 3.1 and 4.2 do not.
  return header.version == format_.version && header.revision >= format_.revision;
}

bool IntegrityDatabase::Adopt(const DatabaseHeader& header) {
  std::optional<IntegrityFileRecord> stored = files_.Peek(FIRST_RECORD);
  // A block file of 510 bytes is whole, one of 600 is cut off inside its third block, and an empty
  // one passes.
  if (!stored || !directories_.IsWhole() || !files_.IsWhole() || blocks_.Length() % BLOCK_SIZE != 0) {
    return false;
  }
  if (header.revision == format_.revision) return true;
  stored->checksums.headTailSumB = format_.revision;
  return fileRecords_.PlainWrite(FIRST_RECORD, files_.Encode(*stored));
}

bool IntegrityDatabase::CreateFiles() {
  // Open makes the new DosFile before it replaces the old one, so the old ones are closed first.
  CloseFiles();
  // The header comes last, since without it the files do not pass for a database.
  if (OpenAll(OpenAction::REPLACE) &&
      directoryRecords_.PlainWrite(FIRST_RECORD, directories_.Encode(NewRoot())) &&
      fileRecords_.PlainWrite(FIRST_RECORD, files_.Encode(NewHeader(format_)))) {
    return true;
  }
  DeleteFiles();
  return false;
}

void IntegrityDatabase::CloseFiles() {
  for (DatabaseFile* file : AllFiles()) file->Close();
}

void IntegrityDatabase::DeleteFiles() {
  CloseFiles();
  for (const DatabaseFile* file : AllFiles()) DeleteFileForce(dos_, file->Path());
}

void IntegrityDatabase::ChangeAttributes(FileAttributes mask, FileAttributes attributes) {
  for (const DatabaseFile* file : AllFiles()) {
    const std::optional<FileStatus> status = dos_.Status(file->Path());
    // The attributes must lie within the mask, or the comparison could not find them equal. With
    // mask 0x03 and attributes 0x02, a file at 0x21 becomes 0x22: bits outside the mask stay.
    if (status && (status->attributes & mask) != attributes && !(status->attributes & ATTRIBUTE_DIRECTORY)) {
      dos_.SetAttributes(file->Path(), (status->attributes & ~mask) | attributes);
    }
  }
}

// The header's file last, so that a cut in between never leaves a new header over the old records of
// another file.
bool IntegrityDatabase::CommitFiles() {
  return directoryRecords_.Commit() && blocks_.Commit() && fileRecords_.Commit();
}

void IntegrityDatabase::WriteFileRecordNow(const IntegrityFileRecord& record) {
  files_.Write(record);
  // The write itself may have reported damage, and then there is nothing to commit. Only the file
  // records go to the disk here, not the directories or the blocks.
  if (IsSound() && !fileRecords_.Commit()) guard_.Report(Damage::WRITE_FAILED);
}

bool IntegrityDatabase::WriteMark(std::string_view mark) {
  // One byte more than the mark, for a closing zero: CLOSED_MARK has 12 characters and takes 13
  // bytes.
  Bytes field(mark.size() + 1);
  ByteSpan(field).Put(0, AsBytes(mark));
  // The name's offset in a record serves as the position in the file because the header is the
  // first record. If the first commit fails, the old mark stays. A plain write is needed since a
  // marked one is refused after damage.
  return CommitFiles() && fileRecords_.PlainWrite(format_.layout.nameOffset, field) && fileRecords_.Commit();
}

std::vector<IntegrityDirRecord> IntegrityDatabase::SubdirectoriesOf(RecordOffset directory) {
  const std::optional<IntegrityDirRecord> parent = ReadDirRecord(directory);
  if (!parent) return {};
  std::vector<IntegrityDirRecord> chain = directories_.ReadChain(parent->firstChild);
  // With every record below the one parent that it names, the tree cannot run into itself either.
  const auto isChild = [&](const IntegrityDirRecord& record) { return record.parent == directory; };
  // An empty chain passes. A single record that names another parent costs the whole chain.
  if (std::all_of(chain.begin(), chain.end(), isChild)) return chain;
  guard_.Report(Damage::DIRECTORY_CHAIN);
  return {};
}

std::vector<IntegrityFileRecord> IntegrityDatabase::FilesOf(RecordOffset directory) {
  const std::optional<IntegrityDirRecord> parent = ReadDirRecord(directory);
  if (!parent) return {};
  std::vector<IntegrityFileRecord> chain = files_.ReadChain(parent->firstFile);
  const auto isInvalid = [&](const IntegrityFileRecord& record) {
    // An empty file may lack a block, but one that still names its earlier block has to name a
    // valid one. A file with any content needs a block.
    const bool needsNoBlock = record.checksums.fileSize == 0 && record.reconstructionOffset == NO_RECORD;
    return RecordLengthsInvalid(record.checksums) ||
           !(needsNoBlock || HoldsBlockAt(record.reconstructionOffset));
  };
  if (std::none_of(chain.begin(), chain.end(), isInvalid)) return chain;
  guard_.Report(Damage::FILE_CHAIN);
  return {};
}

RecordChain<IntegrityDirRecord> IntegrityDatabase::DirectoryChainOf(RecordOffset directory) {
  return {directories_, SubdirectoriesOf(directory)};
}

RecordChain<IntegrityFileRecord> IntegrityDatabase::FileChainOf(RecordOffset directory) {
  return {files_, FilesOf(directory)};
}

void IntegrityDatabase::SetFirstChild(RecordOffset directory, RecordOffset first) {
  directories_.Modify(directory, [first](IntegrityDirRecord& record) { record.firstChild = first; });
}

void IntegrityDatabase::SetFirstFile(RecordOffset directory, RecordOffset first) {
  directories_.Modify(directory, [first](IntegrityDirRecord& record) { record.firstFile = first; });
}

void IntegrityDatabase::ReleaseFilesOf(RecordOffset directory) {
  // No name has been met in this fresh chain, so all its records count as unmet and are released.
  FileChainOf(directory).Store(UnmetRecords::RELEASED,
                               [&](RecordOffset first) { SetFirstFile(directory, first); });
}

std::optional<ReconstructionBlock> IntegrityDatabase::ReadReconstructionBlock(
    const IntegrityFileRecord& record) const {
  ReconstructionBlock block;
  if (!blocks_.Read(record.reconstructionOffset, block)) return std::nullopt;
  return block;
}

void IntegrityDatabase::WriteReconstructionBlock(IntegrityFileRecord& record,
                                                 const ReconstructionBlock& block) {
  // A valid block is overwritten in place. Otherwise, with 510 bytes in the file, the record gets
  // offset 510 and the length grows to 765. The caller must write the record afterwards, or the
  // new offset is lost.
  if (!HoldsBlockAt(record.reconstructionOffset)) record.reconstructionOffset = blocks_.Length();
  blocks_.MarkedWrite(record.reconstructionOffset, block);
}

bool IntegrityDatabase::OpenAll(OpenAction action) {
  for (DatabaseFile* file : AllFiles()) {
    if (!file->Open(action)) return false;
  }
  return true;
}

std::optional<IntegrityDirRecord> IntegrityDatabase::ReadDirRecord(RecordOffset directory) {
  // After damage every directory looks empty to the callers, which therefore need no check of
  // their own.
  if (directory == NO_RECORD || !IsSound()) return std::nullopt;
  return directories_.Read(directory);
}

bool IntegrityDatabase::HoldsBlockAt(int32_t offset) const {
  // With 510 bytes, offsets 0 and 255 pass and 510 does not. With an empty file the limit is -255,
  // so even 0 fails; this needs signed arithmetic.
  return offset >= 0 && offset % BLOCK_SIZE == 0 && offset <= blocks_.Length() - BLOCK_SIZE;
}

}  // namespace kavalon
