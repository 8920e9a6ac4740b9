/*
 * Presents a host folder as a drive and translates between DOS names and host paths below its
 * root. DosNamesOf and HostPathOf both walk down through EntriesAlong, one directory object after
 * another, and differ in the lookup that they hand to it. DosNamesAsKnown has a walk of its own,
 * since it may use only what the directories already know. A walk that breaks off gives no answer
 * at all, not the part found so far.
 */
#include "platform/dos/folder/folder_volume.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include "platform/dos/host_errors.h"
#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

// The entries along a path, each found by a function of its directory and its name.
template <typename Lookup>
std::optional<std::vector<Entry>> EntriesAlong(std::shared_ptr<FolderDirectory> directory,
                                               const std::vector<std::string>& names, const Lookup& lookup) {
  std::vector<Entry> entries;
  for (const std::string& name : names) {
    // A folder is entered only once a further name asks for it, so the last entry may just as well
    // be a file. A failure to enter turns into a null pointer, which ends the walk.
    if (!entries.empty()) directory = directory->EnterFolder(entries.back()).Optional().value_or(nullptr);
    if (!directory) return std::nullopt;
    Result<Entry> entry = lookup(*directory, name);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// Empty parts and "." are dropped, so "a/./b/" gives "a" and "b", and "." gives an empty list,
// which stands for the root itself. A ".." is refused, as the walk can only go down.
std::optional<std::vector<std::string>> NamesAlong(const std::filesystem::path& hostPath) {
  std::vector<std::string> names;
  for (const std::filesystem::path& name : hostPath) {
    if (name == "..") return std::nullopt;
    if (!name.empty() && name != ".") names.push_back(name);
  }
  return names;
}

// Only a name that is missing and would be valid is invented; other errors go back as they are.
// The new entry has nothing but its host name, which is all that HostPathOf reads.
Result<Entry> LookupOrInvent(FolderDirectory& directory, const std::string& name) {
  Result<Entry> entry = directory.Lookup(name, NameStyle::LONG);
  if (entry.Error() != DosError::FILE_NOT_FOUND || !IsValidLongName(name)) return entry;
  return Entry{.storedName = ToUtf8(CodePage::ANSI, name)};
}

}  // namespace

// The root directory gets a duplicate of the descriptor to own, while rootDescriptor_ only refers
// to the caller's. context_ must stay declared before root_, which is built with it.
FolderVolume::FolderVolume(const Descriptor& root, bool readOnly, const LinkRule& links)
    : rootDescriptor_(root),
      readOnly_(readOnly),
      context_{links},
      root_(std::make_shared<FolderDirectory>(Descriptor(fcntl(root.Get(), F_DUPFD_CLOEXEC, 0)), context_)) {}

// As on a network drive, a refusal is no critical error.
DosError FolderVolume::Begin(Intent intent) {
  return intent == Intent::CHANGE && readOnly_ ? DosError::ACCESS_DENIED : DosError::NONE;
}

Result<int64_t> FolderVolume::FreeBytes() {
  struct statvfs status {};
  if (fstatvfs(rootDescriptor_.Get(), &status) != 0) return LastHostError(DosError::READ_FAULT);
  // f_bavail leaves out the blocks reserved for the superuser and counts in units of f_frsize:
  // 1000 blocks of 4096 bytes are 4096000 bytes.
  return static_cast<int64_t>(status.f_bavail * status.f_frsize);
}

std::optional<std::vector<std::string>> FolderVolume::DosNamesOf(const std::filesystem::path& hostPath,
                                                                 NameStyle style) {
  std::optional<std::vector<std::string>> names = NamesAlong(hostPath);
  if (!names) return std::nullopt;
  const std::optional<std::vector<Entry>> entries =
      EntriesAlong(root_, *names, std::mem_fn(&FolderDirectory::LookupHostName));
  if (!entries) return std::nullopt;
  names->clear();
  for (const Entry& entry : *entries) names->push_back(entry.Name(style));
  return names;
}

std::optional<std::vector<std::string>> FolderVolume::DosNamesAsKnown(const std::filesystem::path& hostPath,
                                                                      NameStyle style) const {
  std::optional<std::vector<std::string>> names = NamesAlong(hostPath);
  if (!names) return std::nullopt;
  std::shared_ptr<FolderDirectory> directory = root_;
  std::optional<Entry> entry;
  for (std::string& name : *names) {
    if (entry) directory = directory->KnownFolder(*entry);
    if (!directory) return std::nullopt;
    entry = directory->LookupHostNameAsKnown(name);
    if (!entry) return std::nullopt;
    // The host name is overwritten by its DOS name in place. When a later name fails, the half
    // translated list is dropped.
    name = entry->Name(style);
  }
  return names;
}

std::optional<std::filesystem::path> FolderVolume::HostPathOf(const std::vector<std::string>& names) {
  const std::optional<std::vector<Entry>> entries = EntriesAlong(root_, names, LookupOrInvent);
  if (!entries) return std::nullopt;
  std::filesystem::path path;
  for (const Entry& entry : *entries) path /= entry.storedName;
  return path;
}

}  // namespace kavalon
