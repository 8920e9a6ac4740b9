// What a drive needs for the undo records of changes to it, and the putting back of those whose programs
// ended in the middle. Safe on any thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bios/disk_image.h"
#include "platform/dos/dos.h"
#include "platform/dos/undo/undo_record.h"
#include "platform/dos/volume.h"

namespace kavalon {

class DriveUndo {
 public:
  // The identity is the host's for the folder or the image, and the image is null for a folder. Volumes
  // made by the function serve the putting back, which counts as a write of this process to the drive. On an
  // image, every write turn first puts back.
  DriveUndo(UndoFolder& folder, std::string identity, DiskImage* image, std::filesystem::path imagePath,
            std::function<std::unique_ptr<Volume>()> newVolume, std::atomic<uint64_t>& writeCount);
  DriveUndo(const DriveUndo&) = delete;
  DriveUndo& operator=(const DriveUndo&) = delete;
  ~DriveUndo();

  UndoFolder& Folder() const { return folder_; }
  const std::string& Identity() const { return identity_; }
  DiskImage* Image() const { return image_; }
  // Where the image is on the host; empty for a folder.
  const std::filesystem::path& ImagePath() const { return imagePath_; }

  // Puts back every record of the drive whose program has ended, unless the undo folder has not changed
  // since the last look found none left.
  void Recover();
  // The files put back since the last call, and those whose records could not be, each once, by their
  // paths on the drive: "\GAMES\CHESS.EXE".
  std::vector<UnfinishedChange> TakeUnfinished();

 private:
  // On an image, within a write turn.
  void RecoverHere();
  bool NeedsLook();
  // The records of an image that was at the image's path before another file took its place there: another
  // disk, which they are never put back on.
  void SetAsideThoseOfAnEarlierImage();
  // Whether its sectors lie on the drive's disk.
  bool FitsDrive(const std::vector<UndoEntry>& entries) const;
  // False when the record stays.
  bool PutBack(UndoRecord& record, const std::vector<UndoEntry>& entries);
  DosError PutBackSectors(UndoRecord& record, const std::vector<UndoEntry>& entries, bool& hasPutBack);
  // The files that the record names, and that are still there, unless one was changed since.
  DosError PutBackNamed(UndoRecord& record, const std::vector<UndoEntry>& entries, bool& hasPutBack,
                        bool& isChangedSince);
  // For a record whose files were changed since: false when it stays where it is.
  bool SetAside(UndoRecord& record, const std::vector<UndoEntry>& entries);
  // Each once.
  void Note(UnfinishedChange change);
  // False when it was said before.
  bool Complain(const std::string& name, std::string_view trouble);

  UndoFolder& folder_;
  std::string identity_;
  DiskImage* image_;
  std::filesystem::path imagePath_;
  std::function<std::unique_ptr<Volume>()> newVolume_;
  std::atomic<uint64_t>& writeCount_;

  std::mutex mutex_;
  std::optional<timespec> lookedAt_;  // the undo folder's stamp at the last look
  bool leftSome_ = false;             // whether that look left records behind
  std::set<std::string> complainedOf_;
  std::vector<UnfinishedChange> unfinished_;
};

}  // namespace kavalon
