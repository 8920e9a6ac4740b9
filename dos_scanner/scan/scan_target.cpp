/*
 * Turns what was typed as a scan path into a directory and a file pattern, and checks that they
 * exist. The one-argument ParseFileSpec works on the text alone; the other also asks the disk.
 */
#include "dos_scanner/scan/scan_target.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/text.h"
#include "dos_scanner/settings/settings.h"
#include "dos_scanner/system/drives.h"

namespace kavalon::tarnby {

std::string NormaliseScanPath(std::string_view text) {
  const size_t colon = text.find(':');
  // Whatever stands before the drive is dropped up to the last slash: "/x/C:DOS" becomes "C:DOS".
  // Without a colon nothing is cut.
  const size_t slash = colon == std::string_view::npos ? colon : text.rfind('/', colon);
  if (slash != std::string_view::npos) text.remove_prefix(slash + 1);

  std::string path(text);
  std::replace(path.begin(), path.end(), '/', '\\');
  for (size_t at = path.find(':'); at != std::string::npos; at = path.find(':', at + 1)) {
    if (path.compare(at + 1, 1, "\\") != 0) path.insert(at + 1, "\\");
  }
  return path;
}

std::optional<ScanTarget> ParseFileSpec(std::string_view text) {
  const std::string path = NormaliseScanPath(Trim(text));
  const size_t split = path.rfind('\\');
  if (split == std::string::npos) return std::nullopt;
  // A root keeps its backslash: "C:\*.COM" gives "C:\" and "*.COM", but "C:\DOS\*.EXE" gives
  // "C:\DOS" and "*.EXE".
  const bool isRoot = split == 0 || path[split - 1] == ':';
  return ScanTarget{.path = path.substr(0, isRoot ? split + 1 : split),
                    .scanFileSpec = split + 1 == path.size() ? "*.*" : path.substr(split + 1)};
}

std::optional<ScanTarget> ParseFileSpec(Dos& dos, std::string_view text) {
  std::optional<ScanTarget> target = ParseFileSpec(text);
  if (!target) return target;
  const std::string path = NormaliseScanPath(Trim(text));
  // For "C:\DOS" the split gave the pattern "DOS" in "C:\"; if DOS is a directory, it becomes the
  // path instead.
  if (!path.ends_with('\\') && IsExistingDirectory(dos, path)) target = ScanTarget{path, "*.*"};
  return target;
}

bool CheckScanPathExists(Dos& dos, const ScanTarget& target) {
  if (!IsExistingDirectory(dos, target.path)) return false;
  if (target.scanFileSpec.empty()) return true;
  if (target.scanFileSpec.size() > FILE_SPEC_LENGTH) return false;
  const auto found = dos.Find(JoinPath(target.path, target.scanFileSpec), FIND_EVERYTHING);
  return found && !found->empty();
}

}  // namespace kavalon::tarnby
