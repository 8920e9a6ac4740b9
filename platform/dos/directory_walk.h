// The depth-first walk under every scan of a tree. It does not recurse and has no depth limit of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon {

struct WalkedDirectory {
  std::string path;    // absolute
  std::string name;    // as its parent's visit gave it; empty for the start
  int depth = 0;       // 0 for the start
  size_t index = 0;    // its place among the names that its parent's visit gave
  bool isLast = true;  // no sibling follows
};

// Called with the directory current. Answers the subdirectories to enter, in order, or none to end the walk.
using DirectoryVisitor = std::function<std::optional<std::vector<std::string>>(const WalkedDirectory&)>;

// False when the start cannot be entered. A subdirectory that has gone, or whose name is not a plain one, is
// passed over; one that cannot be read is visited, and then cannot be listed.
// The current drive and directories are put back afterwards.
bool WalkDirectories(Dos& dos, std::string_view start, const DirectoryVisitor& visit);

struct DirectoryListing {
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;  // without "." and ".."
};

// Everything that matches, hidden and system entries too. None when the directory cannot be read.
std::optional<DirectoryListing> ListDirectory(Dos& dos, std::string_view pattern = "*.*");

}  // namespace kavalon
