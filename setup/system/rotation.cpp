#include "setup/system/rotation.h"

#include <algorithm>

#include "base/dos_path.h"
#include "platform/dos/files.h"

namespace kavalon::setup {

bool RotateFiles(Dos& dos, std::vector<std::string> paths) {
  const auto free = std::find_if(paths.begin(), paths.end(),
                                 [&](const std::string& path) { return !PathExists(dos, path); });
  const size_t moves = free - paths.begin();
  // The file that has to go is only set aside until all the others have moved.
  const std::string aside = UnusedFileName(dos, DirectoryOf(paths.back()), "SET");
  paths.push_back(aside);

  for (size_t target = moves; target > 0; --target) {
    if (!IsDirectory(dos, paths[target - 1]) && dos.Rename(paths[target - 1], paths[target])) continue;
    for (size_t moved = target + 1; moved <= moves; ++moved) dos.Rename(paths[moved], paths[moved - 1]);
    return false;
  }
  DeleteFileForce(dos, aside);
  return moves > 0;
}

}  // namespace kavalon::setup
