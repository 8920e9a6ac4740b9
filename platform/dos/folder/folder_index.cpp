#include "platform/dos/folder/folder_index.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/dos/host_errors.h"
#include "platform/dos/names/name_rules.h"
#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

// A smaller folder is read again faster than it is watched, and a user has few watches.
constexpr size_t MIN_WATCHED_ENTRIES = 256;

// DT_UNKNOWN when it is gone.
int TypeOf(const Descriptor& folder, const char* name) {
  struct stat status {};
  return fstatat(folder.Get(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? IFTODT(status.st_mode)
                                                                        : unsigned{DT_UNKNOWN};
}

}  // namespace

// A link that is not shown as what it points to now may be so a moment later, when a folder on its way
// changes. So its name is kept, as that of a file that cannot be opened.
int FolderIndex::ListedType(const char* name, int type) {
  const DriveLinks* const links = links_.load();
  if (beyondLink_ && links && links->IsMountPoint(folder_.Get(), name)) return DT_UNKNOWN;
  if (type == DT_UNKNOWN) type = TypeOf(folder_, name);
  if (type == DT_REG || type == DT_DIR) return type;
  if (type != DT_LNK || !links) return DT_UNKNOWN;
  holdsLinks_ = true;
  const Descriptor target = links->ShownTarget(folder_.Get(), name, beyondLink_);
  struct stat status {};
  const bool isFolder = target && fstat(target.Get(), &status) == 0 && S_ISDIR(status.st_mode);
  return isFolder ? DT_DIR : DT_LNK;
}

// In the order of their bytes, so that of two namesakes the one in upper case comes first.
Result<std::vector<Entry>> FolderIndex::ReadFolder() {
  Descriptor reader = OpenQuietly(folder_.Get(), ".", O_RDONLY | O_DIRECTORY);
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(reader ? fdopendir(reader.Get()) : nullptr, closedir);
  if (!stream) return LastHostError(DosError::READ_FAULT);
  reader.Release();

  std::vector<std::pair<std::string, bool>> found;
  for (errno = 0; const dirent* item = readdir(stream.get()); errno = 0) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    const int type = ListedType(item->d_name, item->d_type);
    if (type != DT_UNKNOWN) found.emplace_back(name, type == DT_DIR);
  }
  if (errno != 0) return LastHostError(DosError::READ_FAULT);

  std::sort(found.begin(), found.end());
  std::vector<Entry> entries;
  entries.reserve(found.size());
  for (auto& [name, isDirectory] : found) entries.push_back(EntryOfHostName(std::move(name), isDirectory));
  return entries;
}

Entry EntryOfHostName(std::string name, bool isDirectory) {
  Entry entry = {.shortName = ShortNameOf(name), .longName = LongNameOf(name), .isDirectory = isDirectory};
  entry.storedName = std::move(name);
  return entry;
}

DosError FolderIndex::Refresh() {
  struct stat status {};
  if (fstat(folder_.Get(), &status) != 0) return LastHostError(DosError::READ_FAULT);
  const ChangeStamp stamp(status);
  if (links_.load() != readWith_ || holdsLinks_) return ReadAfresh(stamp);
  return stamp_.VouchesFor(stamp) || FollowWatch(stamp) ? DosError::NONE : ReadAfresh(stamp);
}

bool FolderIndex::IsCurrent() const {
  struct stat status {};
  return fstat(folder_.Get(), &status) == 0 && links_.load() == readWith_ && !holdsLinks_ &&
         stamp_.VouchesFor(ChangeStamp(status));
}

DosError FolderIndex::RefreshInOrder() {
  const DosError error = Refresh();
  return Failed(error) || isInOrder_ ? error : ReadAfresh(stamp_);
}

bool FolderIndex::FollowWatch(const ChangeStamp& stamp) {
  const std::optional<std::set<std::string>> changed = watch_.TakeChangedNames();
  // A change without an event was made by another computer, or beneath a mount.
  if (!changed || (changed->empty() && !stamp_.LooksLike(stamp))) return false;
  for (const std::string& name : *changed) {
    isInOrder_ = false;
    ++edition_;
    const int type = ListedType(name.c_str(), DT_UNKNOWN);
    if (!names_.Remove(name) || (type != DT_UNKNOWN && !names_.Add(EntryOfHostName(name, type == DT_DIR))))
      return false;
  }
  stamp_ = stamp;
  return true;
}

DosError FolderIndex::ReadAfresh(const ChangeStamp& stamp) {
  if (!watch_.IsWatching() && names_.Entries().size() >= MIN_WATCHED_ENTRIES) watch_ = FolderWatch(folder_);
  stamp_ = ChangeStamp();
  readWith_ = links_.load();
  holdsLinks_ = false;
  Result<std::vector<Entry>> entries = ReadFolder();
  if (!entries) {
    watch_ = FolderWatch();
    return entries.Error();
  }
  names_ = NameTable(std::move(*entries));
  stamp_ = stamp;
  isInOrder_ = true;
  ++edition_;
  return DosError::NONE;
}

}  // namespace kavalon
