/*
 * Records names made, removed, moved and exchanged, so that changes whose folders were not flushed
 * can be undone. A removal or move is described by BeforeRemoval() or BeforeMove() ahead of the
 * host call, and Settle() then records or discards it by the outcome. Flushed() strikes a folder
 * off each change and forgets those with none left, while TakeBack() undoes the rest. Files about
 * to lose a name are held by hard links in a hidden folder until their change is settled for good.
 */
#include "tests/support/machine/unflushed_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "tests/support/machine/real_calls.h"

namespace kavalon {
namespace {

// Past the stand-ins, which would take these calls for the program's own.
int RealUnlinkat(int folder, const char* path, int flags) {
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return real(folder, path, flags);
}

int RealRenameat(int folder, const char* path, int newFolder, const char* newPath, unsigned flags = 0) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(folder, path, newFolder, newPath, flags);
}

int RealLinkat(int folder, const char* path, int newFolder, const char* newPath) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  // With no flags linkat links a symbolic link itself and not its target, in line with StatusOf().
  return real(folder, path, newFolder, newPath, 0);
}

int RealMkdirat(int folder, const char* path, mode_t mode) {
  static const auto real = Real<int (*)(int, const char*, mode_t)>("mkdirat");
  return real(folder, path, mode);
}

// The folder that holds the last part of the path, and that part.
std::optional<UnflushedNames::Place> PlaceOf(int folder, const char* path) {
  // "a/b/" gives the parent "a" and the name "b", "/x" gives "/" and "x", and a plain "x" gives
  // ".", which is the folder passed in.
  std::string_view text(path);
  while (text.size() > 1 && text.ends_with('/')) text.remove_suffix(1);
  const size_t slash = text.rfind('/');
  const std::string parent = slash == std::string_view::npos ? "."
                             : slash == 0                    ? "/"
                                                             : std::string(text.substr(0, slash));
  // The descriptor stays with the folder itself, so a change can be undone even after the folder
  // has been renamed. Device and inode are what Flushed() matches on.
  Descriptor opened(RealOpenat(folder, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat status {};
  if (!opened || fstat(opened.Get(), &status) != 0) return std::nullopt;
  return UnflushedNames::Place{
      .folder = std::move(opened),
      .folderKey = {status.st_dev, status.st_ino},
      .name = std::string(slash == std::string_view::npos ? text : text.substr(slash + 1))};
}

std::optional<struct stat> StatusOf(const UnflushedNames::Place& place) {
  struct stat status {};
  // Does not follow a symbolic link, because unlink and rename also act on the link itself.
  if (fstatat(place.folder.Get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return status;
}

// A name made, and if it is a folder's, all that it holds.
void RemoveTree(int folder, const char* name) {
  // Linux answers EISDIR for a folder, the only case that goes on; after success or another error
  // there is nothing more to do.
  if (RealUnlinkat(folder, name, 0) == 0 || errno != EISDIR) return;
  // The listing takes over the descriptor, and closedir closes it.
  if (DIR* listing = fdopendir(RealOpenat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))) {
    while (const dirent* entry = readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        RemoveTree(dirfd(listing), entry->d_name);
    }
    closedir(listing);
  }
  RealUnlinkat(folder, name, AT_REMOVEDIR);
}

}  // namespace

void UnflushedNames::Made(int folder, const char* path) {
  std::optional<Place> place = PlaceOf(folder, path);
  if (!place) return;
  const std::lock_guard lock(mutex_);
  changes_.push_back({.kind = Change::Kind::MADE, .place = std::move(*place)});
  // Read from the stored change, because place has been moved from by now.
  changes_.back().unflushed.insert(changes_.back().place.folderKey);
}

std::optional<UnflushedNames::Change> UnflushedNames::BeforeRemoval(int folder, const char* path) {
  std::optional<Place> place = PlaceOf(folder, path);
  const std::optional<struct stat> status = place ? StatusOf(*place) : std::nullopt;
  if (!status) return std::nullopt;
  Change change{.kind = Change::Kind::REMOVED, .place = std::move(*place)};
  // A folder must be empty to be removed and cannot be hard linked, so its mode is enough to make
  // it again. Anything else is kept by a link, which has to be made while the name still exists.
  if (S_ISDIR(status->st_mode))
    change.folderMode = status->st_mode & ALLPERMS;
  else
    change.kept = Keep(change.place);
  return change;
}

std::optional<UnflushedNames::Change> UnflushedNames::BeforeMove(int folder, const char* path, int newFolder,
                                                                 const char* newPath, unsigned flags) {
  std::optional<Place> place = PlaceOf(folder, path);
  std::optional<Place> newPlace = PlaceOf(newFolder, newPath);
  const std::optional<struct stat> status = place ? StatusOf(*place) : std::nullopt;
  if (!status || !newPlace) return std::nullopt;
  const std::optional<struct stat> replaced = StatusOf(*newPlace);
  // Two links of one file: the host leaves both.
  if (replaced && replaced->st_dev == status->st_dev && replaced->st_ino == status->st_ino)
    return std::nullopt;
  Change change{.kind = (flags & RENAME_EXCHANGE) ? Change::Kind::EXCHANGED : Change::Kind::MOVED,
                .place = std::move(*place),
                .newPlace = std::move(newPlace)};
  // Only a plain move destroys what the new name stood for; an exchange leaves both under a name.
  if (replaced && change.kind == Change::Kind::MOVED) {
    if (S_ISDIR(replaced->st_mode))
      change.folderMode = replaced->st_mode & ALLPERMS;
    else
      change.kept = Keep(*change.newPlace);
  }
  return change;
}

void UnflushedNames::Settle(std::optional<Change> change, bool isMade) {
  if (!change) return;
  const std::lock_guard lock(mutex_);
  if (!isMade) {
    // The host call failed, so the name is still in place and the extra link is not needed.
    Drop(change->kept);
    return;
  }
  // A move between two folders stays undoable until both are flushed; within one folder a single
  // flush settles it.
  change->unflushed.insert(change->place.folderKey);
  if (change->newPlace) change->unflushed.insert(change->newPlace->folderKey);
  changes_.push_back(std::move(*change));
}

void UnflushedNames::Flushed(const struct stat& folder) {
  const std::lock_guard lock(mutex_);
  std::erase_if(changes_, [&](Change& change) {
    change.unflushed.erase({folder.st_dev, folder.st_ino});
    if (!change.unflushed.empty()) return false;
    // The change can no longer be undone, so the link that held the old file goes too.
    Drop(change.kept);
    return true;
  });
}

void UnflushedNames::TakeBack() {
  {
    const std::lock_guard lock(mutex_);
    // Newest first, since each step relies on the names as its change left them. For a file made
    // as a and then moved to b, b goes back to a and then a is removed; in the other order the
    // file would survive.
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) TakeBack(*change);
  }
  // Called outside the block because Forget() takes the lock itself.
  Forget();
}

void UnflushedNames::Forget() {
  const std::lock_guard lock(mutex_);
  // A forked child inherits the records, but the links belong to the process that made the hidden
  // folder. In the child only the records and the descriptor are let go, so the parent can still
  // undo its changes.
  const bool isOwner = owner_ == getpid();
  for (const Change& change : changes_) {
    if (isOwner) Drop(change.kept);
  }
  changes_.clear();
  if (hidden_) {
    hidden_ = Descriptor();
    // Removing the folder works only when it is empty, so the links are dropped first. The next
    // Keep() makes a new one.
    if (isOwner) RealUnlinkat(AT_FDCWD, hiddenFolder_.c_str(), AT_REMOVEDIR);
  }
}

void UnflushedNames::TakeBack(const Change& change) {
  const Place& place = change.place;
  switch (change.kind) {
    case Change::Kind::MADE: RemoveTree(place.folder.Get(), place.name.c_str()); return;
    case Change::Kind::EXCHANGED:
      RealRenameat(change.newPlace->folder.Get(), change.newPlace->name.c_str(), place.folder.Get(),
                   place.name.c_str(), RENAME_EXCHANGE);
      return;
    case Change::Kind::MOVED:
      // Frees the new name before what it replaced returns there: after a was moved over b, b
      // becomes a again and the kept link then becomes b.
      RealRenameat(change.newPlace->folder.Get(), change.newPlace->name.c_str(), place.folder.Get(),
                   place.name.c_str());
      break;
    case Change::Kind::REMOVED: break;
  }
  // What the change took away from where it leaves a name now.
  const Place& emptied = change.kind == Change::Kind::MOVED ? *change.newPlace : place;
  if (!change.kept.empty())
    RealRenameat(hidden_.Get(), change.kept.c_str(), emptied.folder.Get(), emptied.name.c_str());
  if (change.folderMode) RealMkdirat(emptied.folder.Get(), emptied.name.c_str(), *change.folderMode);
}

std::string UnflushedNames::Keep(const Place& place) {
  const std::lock_guard lock(mutex_);
  if (!hidden_) {
    std::string folder = std::filesystem::temp_directory_path() / "kavalon-names-XXXXXX";
    if (!mkdtemp(folder.data())) return {};
    hiddenFolder_ = folder;
    hidden_ = Descriptor(RealOpenat(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    owner_ = getpid();
  }
  // Numbers serve as names, so files with the same name in different folders cannot collide.
  std::string kept = std::to_string(++keptCount_);
  if (RealLinkat(place.folder.Get(), place.name.c_str(), hidden_.Get(), kept.c_str()) == 0) return kept;
  // A test whose files are elsewhere could not tell what a power cut does to them.
  if (errno != ENOENT) {
    std::fprintf(stderr, "cannot keep %s against a power cut: %s\n", place.name.c_str(),
                 std::strerror(errno));
    std::abort();
  }
  // Nothing has that name, so there is nothing to keep. Drop() and TakeBack() read the empty
  // string as no link.
  return {};
}

// Takes no lock; its callers already hold it.
void UnflushedNames::Drop(const std::string& kept) {
  if (!kept.empty()) RealUnlinkat(hidden_.Get(), kept.c_str(), 0);
}

}  // namespace kavalon
