/*
 * Moves a chain of files along by one name and can take its steps back. Rotation's constructor
 * finds the first free name; Run then empties the backup's name, copies the current file there and
 * moves the new file over the current one. The steps record in members what they have done, and
 * Undo reverses just that much. FinishCutRotation works from the disk alone, since those members
 * are lost when setup is cut short.
 */
#include "setup/system/rotation.h"

#include <algorithm>

#include "base/dos_path.h"
#include "platform/dos/files.h"
#include "setup/package/file_operations.h"
#include "setup/package/file_swap.h"

namespace kavalon::setup {
namespace {

constexpr size_t CURRENT = 1;
constexpr size_t BACKUP = 2;

// The backups from the first one up to the name that is free, or up to the last one.
class Rotation {
 public:
  Rotation(Dos& dos, const std::vector<std::string>& paths)
      : dos_(dos),
        paths_(paths),
        free_(std::find_if(paths.begin() + CURRENT, paths.end(),
                           [&](const std::string& path) { return !PathExists(dos, path); }) -
              paths.begin()),
        aside_(AsidePathOf(paths.back())) {}

  // Done once the new names are on the disk.
  bool Run() {
    if (!PathExists(dos_, paths_[0])) return false;
    if (free_ == CURRENT)
      return dos_.Rename(paths_[0], paths_[CURRENT]) && SettleDirectoryOf(dos_, paths_[0]);
    if (!SetLastAside() || !MoveBackupsAlong() || !CopyCurrentToBackup()) return Undo();
    if (!MoveOver(dos_, paths_[0], paths_[CURRENT])) return Undo();
    // The oldest backup is given up only now; until the new file has its name, Undo may need it.
    if (isAside_) DeleteFileForce(dos_, aside_);
    return SettleDirectoryOf(dos_, paths_[0]);
  }

 private:
  bool SetLastAside() {
    if (free_ < paths_.size()) return true;
    isAside_ = DeleteFileForced(dos_, aside_) && dos_.Rename(paths_.back(), aside_);
    return isAside_;
  }

  bool MoveBackupsAlong() {
    // From the end down, so that each target is already free. With four paths and free_ 3, only
    // paths_[2] moves, to paths_[3].
    for (size_t target = Top(); target > BACKUP; --target) {
      if (!dos_.Rename(paths_[target - 1], paths_[target])) return false;
      ++moves_;
    }
    return true;
  }

  // The last name that a backup moves to.
  size_t Top() const { return std::min(free_, paths_.size() - 1); }

  bool CopyCurrentToBackup() {
    const std::optional<std::string> contents = ReadWholeFile(dos_, paths_[CURRENT]);
    isCopied_ = contents && WriteWholeFile(dos_, paths_[BACKUP], *contents);
    if (isCopied_) dos_.CopyHostPermissions(paths_[CURRENT], paths_[BACKUP]);
    return isCopied_;
  }

  bool Undo() {
    if (isCopied_) DeleteFileForce(dos_, paths_[BACKUP]);
    // The last move first.
    for (size_t target = Top() - moves_ + 1; moves_ > 0; ++target, --moves_) {
      dos_.Rename(paths_[target], paths_[target - 1]);
    }
    if (isAside_) dos_.Rename(aside_, paths_.back());
    return false;
  }

  Dos& dos_;
  const std::vector<std::string>& paths_;
  // Index of the first free name from CURRENT on; the size of paths_ when none is free.
  size_t free_;
  std::string aside_;
  bool isAside_ = false;
  size_t moves_ = 0;  // of backups along
  bool isCopied_ = false;
};

}  // namespace

bool RotateFiles(Dos& dos, const std::vector<std::string>& paths) { return Rotation(dos, paths).Run(); }

bool FinishCutRotation(Dos& dos, const std::vector<std::string>& paths) {
  const std::string& last = paths.back();
  const std::string aside = AsidePathOf(last);
  // If the last name is missing, the cut came before another file took it, so the one set aside
  // goes back; otherwise it is spare and is deleted.
  bool isClean = IsMissing(dos, aside) ||
                 (IsMissing(dos, last) ? dos.Rename(aside, last) : DeleteFileForced(dos, aside));
  const std::string& backup = paths[BACKUP];
  const std::string name(FileNameOf(backup));
  // &= runs this step even when the one above has failed.
  isClean &= FinishCutSwaps(dos, DirectoryOf(backup), std::span(&name, 1));
  return isClean;
}

}  // namespace kavalon::setup
