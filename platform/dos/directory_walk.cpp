/*
 * Walks a tree depth first with a stack of levels in place of recursion, one for each directory on
 * the way down. The names a visitor answers become the next level, which is dropped once they are
 * used up; no answer ends the walk. WalkDirectories saves the drive and directory before this and
 * restores them after it.
 */
#include "platform/dos/directory_walk.h"

#include "base/dos_path.h"
#include "platform/dos/files.h"

namespace kavalon {
namespace {

// A directory whose subdirectories are being walked.
struct Level {
  std::string path;
  std::vector<std::string> subdirectories;
  size_t next = 0;
};

void WalkFromHere(Dos& dos, const DirectoryVisitor& visit) {
  std::vector<Level> levels;
  const auto visitAndStack = [&](const WalkedDirectory& directory) {
    std::optional<std::vector<std::string>> subdirectories = visit(directory);
    if (subdirectories) levels.push_back({directory.path, std::move(*subdirectories)});
    return subdirectories.has_value();
  };

  bool goOn = visitAndStack({.path = WorkingDirectory(dos)});
  while (goOn && !levels.empty()) {
    Level& parent = levels.back();
    if (parent.next == parent.subdirectories.size()) {
      levels.pop_back();
      continue;
    }
    // Counted before the attempt to enter, so a name that is passed over is not tried again and
    // still uses up its index.
    const size_t index = parent.next++;
    const std::string& name = parent.subdirectories[index];
    if (!IsPlainFileName(name) || !EnterDirectory(dos, JoinPath(parent.path, name))) continue;
    // The argument holds copies, since the push in visitAndStack can move the levels and leave
    // parent and name dangling.
    goOn = visitAndStack({.path = WorkingDirectory(dos),
                          .name = name,
                          .depth = static_cast<int>(levels.size()),
                          .index = index,
                          .isLast = parent.next == parent.subdirectories.size()});
  }
}

}  // namespace

bool WalkDirectories(Dos& dos, std::string_view start, const DirectoryVisitor& visit) {
  const int formerDrive = dos.CurrentDrive();
  // For a start of "D:\GAMES" while C: is current, this is the directory of D:, and formerDrive is
  // C:. Both must be read before the start is entered.
  const std::string formerDirectory = dos.CurrentDirectory(DriveOf(start).value_or(formerDrive));
  if (!EnterDirectory(dos, start)) return false;
  WalkFromHere(dos, visit);
  dos.ChangeDirectory(formerDirectory);
  dos.SetCurrentDrive(formerDrive);
  return true;
}

std::optional<DirectoryListing> ListDirectory(Dos& dos, std::string_view pattern) {
  std::optional<std::vector<FindRecord>> entries = dos.Find(pattern, FIND_EVERYTHING);
  if (!entries) return std::nullopt;
  DirectoryListing listing;
  for (FindRecord& entry : *entries) {
    if (entry.name == "." || entry.name == "..") continue;
    (entry.isDirectory ? listing.subdirectories : listing.files).push_back(std::move(entry.name));
  }
  return listing;
}

}  // namespace kavalon
