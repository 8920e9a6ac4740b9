#include "setup/package/file_swap.h"

#include "base/dos_path.h"
#include "platform/dos/files.h"
#include "setup/package/file_operations.h"

namespace kavalon::setup {
namespace {

constexpr char COPYING_MARK = '$';
constexpr char READY_MARK = '!';
constexpr char ASIDE_MARK = '#';
constexpr size_t KEPT_EXTENSION_LETTERS = 2;

// Setups before this one named their copies, and the files that these replaced, at random.
constexpr std::string_view FORMER_LEFTOVERS[] = {"SET?????.TMP", "KAV?????.TMP"};

std::string MarkedPath(std::string_view path, char mark) {
  const std::string_view extension = ExtensionOf(path);
  const std::string_view stem = path.substr(0, path.size() - extension.size());
  const std::string_view letters = extension.empty() ? extension : extension.substr(1);
  return std::string(stem).append(1, '.').append(1, mark).append(letters.substr(0, KEPT_EXTENSION_LETTERS));
}

std::vector<FindRecord> Found(Dos& dos, const std::string& pattern) {
  return dos.Find(pattern, ATTRIBUTE_NORMAL).value_or(std::vector<FindRecord>());
}

std::string ReadyPathOf(std::string_view path) { return MarkedPath(path, READY_MARK); }

// The whole copy takes the file's place. Where that cannot be done in one step, a setup ended between the
// two finds the copy without the file, and puts it in place.
bool PutReadyCopyInPlace(Dos& dos, std::string_view path) {
  const std::string ready = ReadyPathOf(path);
  const auto replace = [&] {
    if (dos.Replace(ready, path)) return true;
    return dos.LastError() == DosError::INVALID_FUNCTION && DeleteFileForce(dos, path) &&
           dos.Rename(ready, path);
  };
  return (IsMissing(dos, path) ? dos.Rename(ready, path) : replace()) && SettleDirectoryOf(dos, path);
}

}  // namespace

bool SettleDirectoryOf(Dos& dos, std::string_view path) {
  const std::string directory(DirectoryOf(path));
  return dos.Commit(directory.empty() ? "." : directory);
}

std::string CopyingPathOf(std::string_view path) { return MarkedPath(path, COPYING_MARK); }

std::string AsidePathOf(std::string_view path) { return MarkedPath(path, ASIDE_MARK); }

bool SwapIn(Dos& dos, std::string_view path) {
  const std::string copying = CopyingPathOf(path);
  const std::string ready = ReadyPathOf(path);
  if (!dos.Commit(copying) || !DeleteFileForced(dos, ready) || !dos.Rename(copying, ready)) return false;
  if (PutReadyCopyInPlace(dos, path)) return true;
  // While the old file is there, it stays, and the copy is not wanted.
  if (!IsMissing(dos, path)) DeleteFileForced(dos, ready);
  return false;
}

bool WriteWholeFile(Dos& dos, std::string_view path, std::string_view contents) {
  const std::string copying = CopyingPathOf(path);
  if (copying == path || !DeleteFileForced(dos, copying)) return false;
  DosFile copy(dos, copying, FileAccess::READ_WRITE, OpenAction::CREATE_NEW);
  const bool written = copy.Append(AsBytes(contents));
  if (copy.Close() && written && SwapIn(dos, path)) return true;
  DeleteFileForced(dos, copying);
  return false;
}

bool FinishCutSwaps(Dos& dos, std::string_view directory, std::span<const std::string> names) {
  bool isClean = true;
  for (const std::string& name : names) {
    const std::string path = JoinPath(directory, name);
    const std::string ready = ReadyPathOf(path);
    isClean &= DeleteFileForced(dos, CopyingPathOf(path));
    if (IsMissing(dos, ready)) continue;
    // Cut after the old file went: the copy is whole, and is the file. Cut before: the old file stays.
    isClean &= IsMissing(dos, path) ? PutReadyCopyInPlace(dos, path) : DeleteFileForced(dos, ready);
  }
  return isClean;
}

bool RemoveFormerLeftovers(Dos& dos, std::string_view directory) {
  bool isClean = true;
  for (const std::string_view pattern : FORMER_LEFTOVERS) {
    for (const FindRecord& found : Found(dos, JoinPath(directory, pattern))) {
      isClean &= DeleteFileForced(dos, JoinPath(directory, found.name));
    }
  }
  return isClean;
}

}  // namespace kavalon::setup
