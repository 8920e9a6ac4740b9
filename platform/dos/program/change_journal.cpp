#include "platform/dos/program/change_journal.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/dos/undo/undo_entry.h"

namespace kavalon {
namespace {

// A name that still leads to a file not held after this many holds is left to the last of them.
constexpr int MOST_HOLDS_OF_ONE_NAME = 8;

std::string TextOnDrive(const AbsolutePath& path) { return path.Text().substr(2); }

}  // namespace

ChangeJournal::ChangeJournal(DriveAccess& drives, NameStyle style) : drives_(drives), style_(style) {
  drives_.SetBeforeEach([this] { PutHeldThrough(); });
}

ChangeJournal::~ChangeJournal() {
  while (!levels_.empty()) End(ChangeEnd::UNDO);
  drives_.SetBeforeEach(nullptr);
}

void ChangeJournal::Begin(const Result<AbsolutePath>& path) {
  PutHeldThrough();
  if (levels_.empty()) fullMachineFolder_.reset();
  const bool isNested = !levels_.empty();
  if (isNested) {
    if (levels_.back().keeper) GiveUpTurn(levels_.back());
    ReleaseImage(levels_.back());
    levels_.back().hasHadInner = true;
  }
  Level& level = levels_.emplace_back();
  const Drive* drive = path ? drives_.Drives().Find(path->drive) : nullptr;
  if (!drive || !drive->undo) return;
  level.drive = path->drive;
  level.path = *path;
  // What a cure looks at before its first write, such as whether another program has cured the file
  // meanwhile, must still be so when it writes: it holds the image from here, or the file on a folder.
  if (DiskImage* image = drive->undo->Image()) {
    level.holdsImage = isNested && !image->IsWriteProtected();
    if (level.holdsImage) image->BeginTurn(true);
  } else {
    HoldFile(level.drive, level.path);
  }
  const auto record = records_.find(level.drive);
  level.logicalAtBegin = record == records_.end() ? 0 : record->second.logical.size();
}

bool ChangeJournal::End(ChangeEnd end) {
  if (levels_.empty()) return false;
  // Those of a change that is not kept need never be made: what they would change is as it was.
  if (end == ChangeEnd::KEEP) {
    PutHeldThrough();
  } else {
    held_ = HeldWrites();
  }
  Level level = std::move(levels_.back());
  levels_.pop_back();
  Ending ending = EndLevel(level, end == ChangeEnd::KEEP && !level.hasLostWrites);
  if (levels_.empty()) {
    EndOutermost(ending);
    holds_.clear();
    isHeldElsewhere_ = false;
  }
  return ending.isWhole && (end == ChangeEnd::UNDO || ending.isKept);
}

ChangeJournal::Ending ChangeJournal::EndLevel(Level& level, bool isKept) {
  Ending ending = {.isKept = isKept};
  if (level.keeper) {
    DiskImage& image = *ImageOf(level.drive);
    // Every write to the image within the turn had its sectors kept first, so none were kept, none were
    // written. Sectors kept that the record cannot call settled must be put back, or it would put them back
    // over later changes.
    if (isKept && level.keeper->HasKept() && (Failed(image.Flush()) || Failed(level.keeper->Settle())))
      ending.isKept = false;
    if (!ending.isKept) {
      ending.isWhole = !Failed(level.keeper->PutBack());
      ++drives_.Drives()[level.drive].writeCount;
      // Once they are back, what the record keeps of them is what is there: it need not say that they are.
      if (ending.isWhole) level.keeper->Settle();
    }
    image.KeepSectorsWith(nullptr);
    image.EndTurn();
  } else if (!isKept && level.drive >= 0) {
    const std::vector<UndoEntry>& logical = records_[level.drive].logical;
    ending.isWhole = !Failed(PutBackLogical(level.drive, std::span(logical).subspan(level.logicalAtBegin)));
  }
  if (level.drive >= 0 && !ending.isKept) {
    if (ending.isWhole) records_[level.drive].logical.resize(level.logicalAtBegin);
    if (!ending.isWhole) records_[level.drive].broken = DosError::WRITE_FAULT;
  }
  ReleaseImage(level);
  return ending;
}

void ChangeJournal::EndOutermost(Ending& ending) {
  // A record that no longer tells the whole story is left for the next program, which puts it all back.
  if (std::any_of(records_.begin(), records_.end(),
                  [](const auto& record) { return Failed(record.second.broken); }))
    ending.isWhole = false;
  if (ending.isWhole && ending.isKept && !KeepOutermost()) {
    ending.isKept = false;
    ending.isWhole = UndoAll();
  }
  // A record that can be neither emptied nor taken away holds what was there before, so the change is undone
  // after all.
  if (ending.isWhole && Failed(FinishRecords()) && ending.isKept) {
    ending.isKept = false;
    ending.isWhole = UndoAll() && !Failed(FinishRecords());
  }
  // What is left is put back as an ended program's would be, now that it is no longer locked.
  std::vector<int> left;
  for (const auto& [drive, record] : records_) {
    if (record.record) left.push_back(drive);
  }
  records_.clear();
  for (const int drive : left) drives_.Drives()[drive].undo->Recover();
}

std::optional<JournaledFile> ChangeJournal::Names(Volume& volume, const AbsolutePath& at) {
  if (levels_.empty()) return std::nullopt;
  std::optional<JournaledFile> named;
  // Every change that names the file learns its spelling, so that a rename leads them all to the new name.
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
    if (level->drive != at.drive) continue;
    if (!level->spelt) LearnSpelling(volume, *level);
    // While another program renames the file, its name may lead nowhere for a moment: the path that the
    // change gave still names its file to a program that opened the file by it.
    const bool isNamed =
        level->spelt ? *level->spelt == at : EqualsIgnoringCase(level->path.Text(), at.Text());
    if (!named && isNamed) named = JournaledFile{level->drive, TextOnDrive(level->path), level->identity};
  }
  return named;
}

void ChangeJournal::LearnSpelling(Volume& volume, Level& level) const {
  const Result<Place> found = LocateEntry(volume, level.path, style_);
  const Result<EntryIdentity> identity =
      found ? found->directory->Identity(*found->entry) : Result<EntryIdentity>(found.Error());
  if (!identity) return;
  // Once the change knows its file, from a write through a handle while the name led nowhere, a name that
  // another program has given to another file since is not the change's.
  if (level.identity && FileIdentity{level.identity->device, level.identity->inode} != identity->hostFile)
    return;
  level.spelt = found->Path(style_);
  level.identity = HostFileIdentity{identity->hostFile.device, identity->hostFile.inode, identity->hostBirth};
}

DosError ChangeJournal::Write(const std::optional<JournaledFile>& named, VolumeFile& file, int64_t position,
                              ByteView bytes, std::optional<DosTimestamp> time) {
  const int64_t end = position + static_cast<int64_t>(bytes.size());
  if (!named || !held_.MayJoin(file, position, end)) {
    if (const DosError error = PutHeldThroughHere(); Failed(error)) return error;
  }
  if (!named) return file.WriteAt(position, bytes);
  const Result<int64_t> size = file.Size();
  if (!size) return size.Error();
  // One that makes the file longer may fail for want of room, which is said at once.
  if (end > *size) {
    const DosError error = PutHeldThroughHere();
    const DosError kept = Failed(error) ? error : KeepGrowth(*named, file, position, bytes, *size);
    return Failed(kept) ? kept : file.WriteAt(position, bytes);
  }
  // An entry for each page of the file that it covers.
  for (int64_t from = position; from < end; from = NextHostPage(from)) {
    const int64_t to = std::min(NextHostPage(from), end);
    const ByteView piece = bytes.Sub(static_cast<size_t>(from - position), static_cast<size_t>(to - from));
    if (const DosError kept = KeepBytes(*named, file, from, to, *size, piece, UndoRecord::Wait::FOR_NEXT);
        Failed(kept))
      return kept;
  }
  held_.HoldWrite(named->drive, file, position, bytes, time);
  return DosError::NONE;
}

DosError ChangeJournal::Resize(const std::optional<JournaledFile>& named, VolumeFile& file, int64_t length,
                               std::optional<DosTimestamp> time) {
  if (!named || !held_.MayJoin(file, length, INT64_MAX)) {
    if (const DosError error = PutHeldThroughHere(); Failed(error)) return error;
  }
  if (!named) return file.Resize(length);
  const Result<int64_t> size = file.Size();
  if (!size) return size.Error();
  if (length >= *size) {
    const DosError error = PutHeldThroughHere();
    const DosError kept = Failed(error) ? error : BeforeResize(*named, file, length);
    return Failed(kept) ? kept : file.Resize(length);
  }
  const DosError kept = KeepBytes(*named, file, length, *size, length, {}, UndoRecord::Wait::FOR_NEXT);
  if (!Failed(kept)) held_.HoldResize(named->drive, file, length, time);
  return kept;
}

void ChangeJournal::PutHeldThrough() {
  if (held_.IsEmpty()) return;
  drives_.Run(
      held_.Drive(), Intent::CHANGE, [this](Volume&) { return PutHeldThroughHere(); }, true);
}

DosError ChangeJournal::PutHeldThroughHere() {
  if (held_.IsEmpty()) return DosError::NONE;
  const int drive = held_.Drive();
  DriveRecord& record = records_[drive];
  DosError error = Failed(record.broken)        ? record.broken
                   : EntriesWaitForImage(drive) ? DosError::NONE
                                                : record.record->Flush();
  if (Failed(error)) {
    NoteNoRoom(*drives_.Drives()[drive].undo, error);
    held_ = HeldWrites();
  } else {
    error = held_.Apply();
  }
  // Held back within the innermost change, whose begin and end put them through.
  if (Failed(error)) levels_.back().hasLostWrites = true;
  return error;
}

DosError ChangeJournal::BeforeResize(const JournaledFile& named, VolumeFile& file, int64_t length) {
  if (levels_.empty()) return DosError::NONE;
  const Result<int64_t> size = file.Size();
  if (!size) return size.Error();
  return *size == length ? DosError::NONE
                         : KeepBytes(named, file, std::min(length, *size), *size, length, {});
}

DosError ChangeJournal::BeforeMove(const JournaledFile& named, const Place& place,
                                   const AbsolutePath& newPath) {
  if (levels_.empty()) return DosError::NONE;
  if (const DosError error = IsNamedFile(named, place); Failed(error)) return error;
  const DosError error =
      Keep(named,
           {.kind = UndoKind::MOVED, .newPath = TextOnDrive(newPath), .storedName = place.entry->storedName});
  if (Failed(error)) return error;
  // From now on the change goes on under the new name.
  const AbsolutePath at = place.Path(style_);
  for (Level& level : levels_) {
    if (level.drive != named.drive || level.spelt != at) continue;
    level.path = newPath;
    level.spelt.reset();
  }
  return DosError::NONE;
}

void ChangeJournal::AfterMove(const JournaledFile& named, const Place& place, const std::string& storedName) {
  std::vector<UndoEntry>& logical = records_[named.drive].logical;
  const Result<std::vector<Entry>> entries = place.directory->List();
  if (levels_.empty() || logical.empty() || logical.back().kind != UndoKind::MOVED || !entries) return;
  const auto entry = std::find_if(entries->begin(), entries->end(),
                                  [&](const Entry& found) { return found.storedName == storedName; });
  if (entry == entries->end()) return;
  AbsolutePath newPath = place.directoryPath;
  newPath.names.push_back(entry->Name(style_));
  for (Level& level : levels_) {
    if (level.drive == named.drive && TextOnDrive(level.path) == logical.back().newPath) level.path = newPath;
  }
  logical.back().newPath = TextOnDrive(newPath);
}

DosError ChangeJournal::BeforeRemove(const JournaledFile& named, const Place& place) {
  if (levels_.empty()) return DosError::NONE;
  const Result<OpenedFile> opened = place.directory->Open(*place.entry, FileAccess::READ);
  if (!opened) return opened.Error();
  const DosError error = KeepBytes(named, *opened->file, 0, INT64_MAX, 0, {});
  return Failed(error) ? error
                       : Keep(named, {.kind = UndoKind::REMOVED, .storedName = place.entry->storedName});
}

DosError ChangeJournal::BeforeSetAttributes(const JournaledFile& named, const Place& place,
                                            FileAttributes attributes) {
  if (levels_.empty()) return DosError::NONE;
  if (const DosError error = IsNamedFile(named, place); Failed(error)) return error;
  const Result<FileStatus> status = place.directory->Status(*place.entry);
  if (!status) return status.Error();
  const FileAttributes before = status->attributes & CHANGEABLE_ATTRIBUTES;
  return before == attributes ? DosError::NONE
                              : Keep(named, {.kind = UndoKind::ATTRIBUTES, .attributes = before});
}

DosError ChangeJournal::IsNamedFile(const JournaledFile& named, const Place& place) const {
  if (!named.identity || ImageOf(named.drive)) return DosError::NONE;
  const Result<EntryIdentity> identity = place.directory->Identity(*place.entry);
  if (!identity) return identity.Error();
  return FileIdentity{named.identity->device, named.identity->inode} == identity->hostFile
             ? DosError::NONE
             : DosError::ACCESS_DENIED;
}

DiskImage* ChangeJournal::ImageOf(int drive) const {
  const Drive* found = drives_.Drives().Find(drive);
  return found && found->undo ? found->undo->Image() : nullptr;
}

void ChangeJournal::HoldFile(int drive, const AbsolutePath& path) {
  // The program that held it last may have ended in the middle of its change, and the putting back of a
  // delete or a rename leaves the name leading to another file, which is held in turn.
  for (int held = 0; held < MOST_HOLDS_OF_ONE_NAME && HoldNamedFile(drive, path); ++held) {
    drives_.Drives()[drive].undo->Recover();
  }
}

bool ChangeJournal::HoldNamedFile(int drive, const AbsolutePath& path) {
  bool isHeld = false;
  // Nothing here is worth a question to the user: a file that cannot be held cannot be changed either.
  drives_.Run(drive, Intent::LOOK, [&](Volume& volume) {
    const Result<Place> place = LocateEntry(volume, path, style_);
    Result<OpenedFile> opened =
        place ? place->directory->Open(*place->entry, FileAccess::READ) : Result<OpenedFile>(place.Error());
    // The file that was opened, not the one that the name led to a moment before, which another program may
    // have renamed a file over since: a second hold of this process's own would wait for the first for good.
    const std::optional<FileIdentity> file = opened ? opened->file->HostFile() : std::nullopt;
    const EntryIdentity identity{file.value_or(FileIdentity())};
    if (!file || std::any_of(holds_.begin(), holds_.end(), [&](const Hold& hold) {
          return hold.drive == drive && hold.identity == identity;
        })) {
      return DosError::NONE;
    }
    if (!opened->file->HoldAgainstOtherChanges(waitsForOthers_)) {
      isHeldElsewhere_ = true;
      return DosError::NONE;
    }
    holds_.push_back({.drive = drive, .identity = identity, .file = std::move(opened->file)});
    isHeld = true;
    return DosError::NONE;
  });
  return isHeld;
}

DosError ChangeJournal::HoldWritten(JournaledFile& named, VolumeFile& file) {
  const std::optional<FileIdentity> written = file.HostFile();
  if (!written) return DosError::NONE;
  if (!named.identity) {
    named.identity = HostFileIdentity{written->device, written->inode, file.HostBirth()};
    for (Level& level : levels_) {
      if (level.drive == named.drive && !level.identity && TextOnDrive(level.path) == named.path)
        level.identity = named.identity;
    }
  }
  if (FileIdentity{named.identity->device, named.identity->inode} != *written) return DosError::ACCESS_DENIED;
  const EntryIdentity identity{*written};
  if (std::any_of(holds_.begin(), holds_.end(),
                  [&](const Hold& hold) { return hold.drive == named.drive && hold.identity == identity; }))
    return DosError::NONE;
  Result<std::unique_ptr<VolumeFile>> held = file.Reopen(FileAccess::READ);
  if (!held) return held.Error();
  if (!(*held)->HoldAgainstOtherChanges(false)) return DosError::ACCESS_DENIED;
  holds_.push_back({.drive = named.drive, .identity = identity, .file = std::move(*held)});
  return DosError::NONE;
}

Result<UndoRecord*> ChangeJournal::RecordFor(const JournaledFile& named) {
  const int drive = named.drive;
  const std::string& path = named.path;
  DriveRecord& record = records_[drive];
  if (Failed(record.broken)) return record.broken;
  if (!record.record) {
    const DriveUndo& undo = *drives_.Drives()[drive].undo;
    Result<UndoRecord> made = undo.Folder().NewRecord(undo.Identity());
    if (!made) return NoteNoRoom(undo, made.Error());
    record.record.emplace(std::move(*made));
    // So that an image put in its place, which is another disk, is never given it.
    if (undo.Image()) {
      const DosError error = record.record->Append(
          {.kind = UndoKind::IMAGE, .path = undo.ImagePath().string()}, UndoRecord::Wait::FOR_NEXT);
      if (Failed(error)) return NoteNoRoom(undo, error);
    }
  }
  // A file whose host file was not known at its first entry has another once it is.
  const auto begun = record.begun.find(path);
  if (begun == record.begun.end() || (!begun->second && named.identity)) {
    // It is never asked for but to write the entry that follows it, which puts both on the disk.
    const DosError error = record.record->Append(
        {.kind = UndoKind::BEGIN, .style = style_, .path = path, .identity = named.identity},
        UndoRecord::Wait::FOR_NEXT);
    if (Failed(error)) return NoteNoRoom(*drives_.Drives()[drive].undo, error);
    record.begun[path] = named.identity;
  }
  return &*record.record;
}

DosError ChangeJournal::NoteNoRoom(const DriveUndo& undo, DosError error) {
  if (error == DosError::DISK_FULL) fullMachineFolder_ = undo.Folder().Path().parent_path();
  return error;
}

DosError ChangeJournal::KeepBytes(const JournaledFile& named, VolumeFile& file, int64_t from, int64_t to,
                                  int64_t newLength, ByteView written, UndoRecord::Wait wait) {
  JournaledFile own = named;
  if (const DosError error = HoldWritten(own, file); Failed(error)) return error;
  const Result<int64_t> size = file.Size();
  if (!size) return size.Error();
  const Result<DosTimestamp> time = file.Time();
  Bytes bytes(static_cast<size_t>(std::max<int64_t>(std::min(to, *size) - from, 0)));
  if (!bytes.empty()) {
    const Result<size_t> count = file.ReadAt(from, bytes);
    if (!count) return count.Error();
    bytes.resize(*count);
  }
  return Keep(own,
              {.kind = UndoKind::BYTES,
               .length = *size,
               .offset = from,
               .time = time ? time->packed : 0,
               .bytes = std::move(bytes),
               .written = SumOfWritten(written),
               .newLength = newLength,
               .writtenLength = static_cast<int64_t>(written.size())},
              wait);
}

DosError ChangeJournal::KeepGrowth(const JournaledFile& named, VolumeFile& file, int64_t position,
                                   ByteView bytes, int64_t size) {
  const int64_t end = position + static_cast<int64_t>(bytes.size());
  // Pieces end at each page, at the old end and where the write begins; a gap before it reads as zeros.
  const Bytes gap(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(position - size, 0), HOST_PAGE)));
  for (int64_t from = std::min(position, size); from < end;) {
    int64_t to = std::min(NextHostPage(from), end);
    if (from < size) to = std::min(to, size);
    if (from < position) to = std::min(to, position);
    const ByteView piece =
        from < position ? ByteView(gap).Sub(0, static_cast<size_t>(to - from))
                        : bytes.Sub(static_cast<size_t>(from - position), static_cast<size_t>(to - from));
    // One flush puts them all on the disk, with the last.
    const UndoRecord::Wait wait = to == end ? UndoRecord::Wait::NO : UndoRecord::Wait::FOR_NEXT;
    if (const DosError kept = KeepBytes(named, file, from, to, end, piece, wait); Failed(kept)) return kept;
    from = to;
  }
  return DosError::NONE;
}

DosError ChangeJournal::Keep(const JournaledFile& named, UndoEntry entry, UndoRecord::Wait wait) {
  if (isHeldElsewhere_) return DosError::ACCESS_DENIED;
  // The innermost change holds the image from the first write to its file until its end.
  Level& innermost = levels_.back();
  if (innermost.drive == named.drive && !innermost.keeper && !innermost.hasHadInner && ImageOf(named.drive))
    TakeTurn(innermost);
  if (EntriesWaitForImage(named.drive)) wait = UndoRecord::Wait::FOR_NEXT;
  entry.style = style_;
  entry.path = named.path;
  const Result<UndoRecord*> record = RecordFor(named);
  if (!record) return record.Error();
  if (const DosError error = (*record)->Append(entry, wait); Failed(error))
    return NoteNoRoom(*drives_.Drives()[named.drive].undo, error);
  records_[named.drive].logical.push_back(std::move(entry));
  return DosError::NONE;
}

bool ChangeJournal::EntriesWaitForImage(int drive) const {
  return !levels_.empty() && levels_.back().drive == drive && levels_.back().keeper;
}

void ChangeJournal::TakeTurn(Level& level) {
  DiskImage& image = *ImageOf(level.drive);
  image.BeginTurn(true);
  level.keeper = std::make_unique<RecordSectorKeeper>(
      image, [this, named = JournaledFile{level.drive, TextOnDrive(level.path), level.identity}] {
        return RecordFor(named);
      });
  image.KeepSectorsWith(level.keeper.get());
}

void ChangeJournal::ReleaseImage(Level& level) {
  if (std::exchange(level.holdsImage, false)) ImageOf(level.drive)->EndTurn();
}

void ChangeJournal::GiveUpTurn(Level& level) {
  DiskImage& image = *ImageOf(level.drive);
  DosError error = level.keeper->HasKept() ? image.Flush() : DosError::NONE;
  if (!Failed(error)) error = level.keeper->Settle();
  if (Failed(error)) records_[level.drive].broken = error;
  image.KeepSectorsWith(nullptr);
  image.EndTurn();
  level.keeper.reset();
}

ChangedFiles ChangeJournal::FilesOf(int drive) const {
  ChangedFiles files;
  const auto record = records_.find(drive);
  if (record == records_.end() || ImageOf(drive)) return files;
  for (const auto& [path, identity] : record->second.begun) {
    ChangedFile& file = files[path];
    file.identity = identity;
    if (!identity) continue;
    const FileIdentity host{identity->device, identity->inode};
    const auto hold = std::find_if(holds_.begin(), holds_.end(), [drive, host](const Hold& held) {
      return held.drive == drive && held.identity.hostFile == host;
    });
    if (hold != holds_.end()) file.held = hold->file.get();
  }
  return files;
}

// On an image, under the write turn and with the sectors kept, so that an end in the middle leaves the
// file as it was before the putting back began.
DosError ChangeJournal::PutBackLogical(int drive, std::span<const UndoEntry> entries) {
  if (entries.empty()) return DosError::NONE;
  // From here on, the file may be part put back, which the next program must not take for another's change.
  // With no room for the mark, as when the machine folder filled up in the middle of the change, the file is
  // put back all the same: a second event before the end of that would leave its record kept aside.
  if (std::optional<UndoRecord>& record = records_[drive].record)
    record->Append({.kind = UndoKind::PUTTING_BACK});
  DiskImage* image = ImageOf(drive);
  std::optional<RecordSectorKeeper> keeper;
  if (image) {
    image->BeginTurn(true);
    keeper.emplace(*image,
                   [this, named = JournaledFile{drive, entries.front().path}] { return RecordFor(named); });
    image->KeepSectorsWith(&*keeper);
  }
  const NoteMade noteMade = [this, drive](const UndoEntry& begin) {
    std::optional<UndoRecord>& record = records_[drive].record;
    return record ? record->Append(begin) : DosError::NONE;
  };
  DosError error =
      drives_.Run(drive, Intent::CHANGE, [entries, files = FilesOf(drive), &noteMade](Volume& volume) {
        return PutBackFiles(volume, entries, files, noteMade);
      });
  if (image) {
    if (Failed(error) && !Failed(keeper->PutBack())) ++drives_.Drives()[drive].writeCount;
    if (const DosError settled = keeper->Settle(); !Failed(error) && Failed(settled)) error = settled;
    image->KeepSectorsWith(nullptr);
    image->EndTurn();
  }
  return error;
}

bool ChangeJournal::KeepOutermost() {
  for (const auto& [drive, record] : records_) {
    if (!record.record) continue;
    DiskImage* image = ImageOf(drive);
    const std::vector<UndoEntry>& logical = record.logical;
    const DosError error =
        image ? image->Flush()
              : drives_.Run(drive, Intent::LOOK, [&logical, files = FilesOf(drive)](Volume& volume) {
                  return FlushFiles(volume, logical, files);
                });
    if (Failed(error)) return false;
  }
  return true;
}

bool ChangeJournal::UndoAll() {
  bool isWhole = true;
  for (auto& [drive, record] : records_) {
    if (Failed(PutBackLogical(drive, record.logical))) {
      isWhole = false;
      continue;
    }
    record.logical.clear();
  }
  return isWhole;
}

DosError ChangeJournal::FinishRecords() {
  for (auto& [drive, record] : records_) {
    if (!record.record) continue;
    UndoFolder& folder = drives_.Drives()[drive].undo->Folder();
    if (const DosError error = folder.Finish(*record.record); Failed(error)) return error;
    record.record.reset();
    record.begun.clear();
  }
  return DosError::NONE;
}

}  // namespace kavalon
