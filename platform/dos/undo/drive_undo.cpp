#include "platform/dos/undo/drive_undo.h"

#include <algorithm>
#include <cstdio>

#include "base/format.h"
#include "platform/dos/undo/as_left.h"
#include "platform/dos/undo/put_back.h"
#include "platform/dos/undo/sector_keeper.h"

namespace kavalon {
namespace {

bool SameMoment(const std::optional<timespec>& one, const std::optional<timespec>& other) {
  return one && other && one->tv_sec == other->tv_sec && one->tv_nsec == other->tv_nsec;
}

// The volume, begun to change, for as long as this lives.
class VolumeInUse {
 public:
  explicit VolumeInUse(std::unique_ptr<Volume> volume)
      : volume_(std::move(volume)), error_(volume_->Begin(Intent::CHANGE)) {}
  ~VolumeInUse() {
    if (!Failed(error_)) volume_->End();
  }
  VolumeInUse(const VolumeInUse&) = delete;
  VolumeInUse& operator=(const VolumeInUse&) = delete;

  DosError Error() const { return error_; }
  Volume& operator*() const { return *volume_; }

 private:
  std::unique_ptr<Volume> volume_;
  DosError error_;
};

}  // namespace

DriveUndo::DriveUndo(UndoFolder& folder, std::string identity, DiskImage* image,
                     std::filesystem::path imagePath, std::function<std::unique_ptr<Volume>()> newVolume,
                     std::atomic<uint64_t>& writeCount)
    : folder_(folder),
      identity_(std::move(identity)),
      image_(image),
      imagePath_(std::move(imagePath)),
      newVolume_(std::move(newVolume)),
      writeCount_(writeCount) {
  if (image_) image_->SetBeforeWriting([this] { RecoverHere(); });
}

DriveUndo::~DriveUndo() {
  if (image_) image_->SetBeforeWriting(nullptr);
}

void DriveUndo::Recover() {
  if (!image_) return RecoverHere();
  {
    const std::lock_guard lock(mutex_);
    if (!NeedsLook()) return;
  }
  image_->BeginTurn(true);
  image_->EndTurn();
}

std::vector<UnfinishedChange> DriveUndo::TakeUnfinished() {
  const std::lock_guard lock(mutex_);
  return std::exchange(unfinished_, {});
}

void DriveUndo::RecoverHere() {
  const std::lock_guard lock(mutex_);
  if (!NeedsLook()) return;
  const std::optional<timespec> stamp = folder_.Stamp();
  bool leftSome = false;
  for (const std::string& name : folder_.RecordsOf(identity_)) {
    std::optional<UndoRecord> record = folder_.Adopt(name);
    if (!record) {
      // One that a program at work keeps between its changes needs no look until the folder says so.
      leftSome |= !folder_.IsEmpty(name);
      continue;
    }
    const std::optional<std::vector<UndoEntry>> entries = record->Entries();
    const bool isSound = entries && FitsDrive(*entries);
    if (!isSound) Complain(name, "is damaged");
    leftSome |= !isSound || !PutBack(*record, *entries);
  }
  if (image_) SetAsideThoseOfAnEarlierImage();
  lookedAt_ = stamp;
  leftSome_ = leftSome;
}

void DriveUndo::SetAsideThoseOfAnEarlierImage() {
  for (const std::string& name : folder_.RecordsNotOf(identity_)) {
    std::optional<UndoRecord> record = folder_.Adopt(name);
    const std::optional<std::vector<UndoEntry>> entries =
        record ? record->Entries() : std::optional<std::vector<UndoEntry>>();
    const bool isOfThisPath =
        entries && std::any_of(entries->begin(), entries->end(), [this](const UndoEntry& entry) {
          return entry.kind == UndoKind::IMAGE && entry.path == imagePath_.string();
        });
    if (isOfThisPath) SetAside(*record, *entries);
  }
}

// Checked whole before any of it is put back, so that a record that cannot be is never put back in part.
bool DriveUndo::FitsDrive(const std::vector<UndoEntry>& entries) const {
  return std::all_of(entries.begin(), entries.end(), [this](const UndoEntry& entry) {
    return entry.kind != UndoKind::SECTORS ||
           (image_ && entry.offset + static_cast<int64_t>(entry.bytes.size()) <= image_->Size());
  });
}

bool DriveUndo::NeedsLook() {
  const std::optional<timespec> stamp = folder_.Stamp();
  return stamp && (leftSome_ || !SameMoment(stamp, lookedAt_));
}

// The sectors first, which give the image as it was before the change that was under way; then the file's
// bytes, which undo the changes before it. A kill while this is done leaves a record that does it again.
bool DriveUndo::PutBack(UndoRecord& record, const std::vector<UndoEntry>& entries) {
  const Result<bool> sectorsAsLeft = image_ ? SectorsAsLeft(*image_, entries) : Result<bool>(true);
  if (sectorsAsLeft && !*sectorsAsLeft) return SetAside(record, entries);
  bool hasPutBack = false;
  bool isChangedSince = false;
  const bool isPutBack = sectorsAsLeft && !Failed(PutBackSectors(record, entries, hasPutBack)) &&
                         !Failed(PutBackNamed(record, entries, hasPutBack, isChangedSince));
  if (isChangedSince) return SetAside(record, entries);
  // What this process has read of the drive may no longer hold.
  ++writeCount_;
  if (!isPutBack) {
    // Its files are named, so that a scan that finds nothing in one does not pass it as clean unsaid.
    if (Complain(record.Name(), "could not be put back")) {
      for (const UndoEntry& entry : entries) {
        if (entry.kind == UndoKind::BEGIN) Note({.path = entry.path, .isPutBack = false});
      }
    }
    return false;
  }
  if (Failed(record.Drop())) {
    Complain(record.Name(), "could not be taken away");
    return false;
  }
  return true;
}

DosError DriveUndo::PutBackSectors(UndoRecord& record, const std::vector<UndoEntry>& entries,
                                   bool& hasPutBack) {
  if (!image_) return DosError::NONE;
  const auto unsettled = std::find_if(entries.rbegin(), entries.rend(), [](const UndoEntry& entry) {
    return entry.kind == UndoKind::SECTORS_KEPT;
  });
  for (auto entry = entries.rbegin(); entry != unsettled; ++entry) {
    if (entry->kind != UndoKind::SECTORS) continue;
    if (const DosError error = image_->Restore(entry->offset, entry->bytes); Failed(error)) return error;
    hasPutBack = true;
  }
  if (!hasPutBack) return DosError::NONE;
  const DosError error = image_->Flush();
  return Failed(error) ? error : record.Append({.kind = UndoKind::SECTORS_KEPT});
}

bool DriveUndo::SetAside(UndoRecord& record, const std::vector<UndoEntry>& entries) {
  if (Failed(record.SetAside())) {
    Complain(record.Name(), "could not be set aside");
    return false;
  }
  for (const UndoEntry& entry : entries) {
    if (entry.kind == UndoKind::BEGIN) Note({.path = entry.path, .isPutBack = false, .isChangedSince = true});
  }
  return true;
}

DosError DriveUndo::PutBackNamed(UndoRecord& record, const std::vector<UndoEntry>& entries, bool& hasPutBack,
                                 bool& isChangedSince) {
  std::vector<UndoEntry> logical;
  std::vector<const UndoEntry*> begins;
  for (const UndoEntry& entry : entries) {
    if (entry.IsLogical()) logical.push_back(entry);
    if (entry.kind == UndoKind::BEGIN) begins.push_back(&entry);
  }
  if (begins.empty()) return DosError::NONE;
  const VolumeInUse volume(newVolume_());
  if (Failed(volume.Error())) return volume.Error();
  const Result<bool> filesAsLeft = FilesAsLeft(*volume, entries, !image_);
  if (!filesAsLeft) return filesAsLeft.Error();
  if (!*filesAsLeft) {
    isChangedSince = true;
    return DosError::NONE;
  }
  // A file that is no longer there was renamed or deleted at the end of its change, which was then whole,
  // where the change did that; else another program (or the user) took it away half changed, unless the
  // change kept nothing, and so wrote nothing.
  const bool isThere = IsThere(*volume, *begins.front());
  if (!isThere && !logical.empty() && !MovesName(entries, begins.front()->path)) {
    isChangedSince = true;
    return DosError::NONE;
  }
  if (isThere && !logical.empty()) {
    // Without room for the mark the file is put back all the same, as in the program that made the record.
    record.Append({.kind = UndoKind::PUTTING_BACK});
    std::optional<RecordSectorKeeper> keeper;
    if (image_) {
      image_->KeepSectorsWith(
          &keeper.emplace(*image_, [&record]() -> Result<UndoRecord*> { return &record; }));
    }
    const DosError error = PutBackFiles(*volume, logical, {},
                                        [&record](const UndoEntry& begin) { return record.Append(begin); });
    if (image_) image_->KeepSectorsWith(nullptr);
    if (Failed(error)) return error;
    hasPutBack = true;
  }
  for (const UndoEntry* begin : begins) {
    if (hasPutBack && IsThere(*volume, *begin)) Note({.path = begin->path});
  }
  return DosError::NONE;
}

void DriveUndo::Note(UnfinishedChange change) {
  if (std::find(unfinished_.begin(), unfinished_.end(), change) == unfinished_.end())
    unfinished_.push_back(std::move(change));
}

bool DriveUndo::Complain(const std::string& name, std::string_view trouble) {
  if (!complainedOf_.insert(name).second) return false;
  std::fprintf(stderr, "%s\n",
               Format("The undo record %s %.*s: it is kept, and its change is not put back",
                      (folder_.Path() / name).c_str(), static_cast<int>(trouble.size()), trouble.data())
                   .c_str());
  return true;
}

}  // namespace kavalon
