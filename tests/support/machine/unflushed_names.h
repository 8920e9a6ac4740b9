// The names that this process made, removed or moved in folders that have not been flushed since, so that a
// power cut can take them back as a disk that had not yet written those folders would. A change to a name
// is durable only once its folder is flushed (fsync or fdatasync of a descriptor of the folder), whatever
// flush its file had; a move from one folder to another once both are.
//
// Until then, what a removal or a move takes from a folder is kept by a link of its own in a hidden folder
// of the temporary folder, so that it comes back as the same file: the files must be on that file system,
// as the tests' folders are. Safe on any thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/posix/descriptor.h"

namespace kavalon {

class UnflushedNames {
 public:
  // A name in a folder.
  struct Place {
    Descriptor folder;  // O_PATH
    std::pair<dev_t, ino_t> folderKey;
    std::string name;
  };
  // A change that is about to be made, or was made.
  struct Change {
    enum class Kind { MADE, REMOVED, MOVED, EXCHANGED };
    Kind kind = Kind::MADE;
    Place place;                       // the name made or removed, or moved away
    std::optional<Place> newPlace;     // where it was moved
    std::string kept;                  // the file that was removed or replaced, in the hidden folder
    std::optional<mode_t> folderMode;  // the folder that was removed or replaced, made again empty
    std::set<std::pair<dev_t, ino_t>> unflushed;
  };

  ~UnflushedNames() { Forget(); }

  // After a call made the name (a file, a link or a folder).
  void Made(int folder, const char* path);
  // Before a call that removes the name, or that moves it (with renameat2's flags): keeps what it would take
  // away, for Settle once the call has returned. None where the call changes no name.
  std::optional<Change> BeforeRemoval(int folder, const char* path);
  std::optional<Change> BeforeMove(int folder, const char* path, int newFolder, const char* newPath,
                                   unsigned flags);
  void Settle(std::optional<Change> change, bool isMade);
  // After a flush of the folder.
  void Flushed(const struct stat& folder);
  // Every change not yet durable is taken back, the latest first.
  void TakeBack();
  // Lets go of them all, as they are.
  void Forget();

 private:
  std::string Keep(const Place& place);
  void Drop(const std::string& kept);
  void TakeBack(const Change& change);

  std::mutex mutex_;
  std::list<Change> changes_;  // the latest last
  std::string hiddenFolder_;   // made when first needed
  Descriptor hidden_;
  pid_t owner_ = 0;  // of the hidden folder: a process made by a fork leaves it to its maker
  int keptCount_ = 0;
};

}  // namespace kavalon
