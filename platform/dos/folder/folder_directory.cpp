/*
 * Turns calls on a directory of a folder drive into host calls, each made with the directory's own
 * descriptor and the entry's stored name. Names come from the index, which the lookups refresh
 * first, while the calls that take an entry go straight to the host and report what it finds by
 * then. HostStatus and OpenHostFile decide what a program gets to see: files and folders, and
 * links where the monitor's rule gives a target. Folders entered are shared through weak pointers
 * in children_ and kept alive by the volume's list of recent ones.
 */
#include "platform/dos/folder/folder_directory.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos/folder/folder_file.h"
#include "platform/dos/host_errors.h"
#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

constexpr size_t MAX_RECENT_DIRECTORIES = 32;
// The host takes the process's umask off this, so that a umask of 022 leaves 0755.
constexpr mode_t NEW_FOLDER_MODE = 0777;

// The list holds each directory once. One already in it moves to the front and the rest keep their
// order, so that using C turns A, B, C into C, A, B. A new one may push out the last, which closes
// unless someone else still holds it.
void KeepRecent(FolderContext& context, const std::shared_ptr<FolderDirectory>& directory) {
  auto& recent = context.recent;
  const auto found = std::find(recent.begin(), recent.end(), directory);
  if (found != recent.end()) {
    std::rotate(recent.begin(), found, found + 1);
    return;
  }
  recent.push_front(directory);
  if (recent.size() > MAX_RECENT_DIRECTORIES) recent.pop_back();
}

}  // namespace

Result<std::vector<Entry>> FolderDirectory::List() {
  if (const DosError error = index_.RefreshInOrder(); Failed(error)) return error;
  return index_.Names().Entries();
}

Result<Entry> FolderDirectory::Lookup(std::string_view name, NameStyle style) {
  if (const DosError error = index_.Refresh(); Failed(error)) return error;
  const Entry* entry = index_.Names().Find(name, style);
  if (!entry) return DosError::FILE_NOT_FOUND;
  return *entry;
}

Result<Entry> FolderDirectory::LookupHostName(const std::string& name) {
  if (const DosError error = index_.Refresh(); Failed(error)) return error;
  return EntryOfHost(name);
}

std::optional<Entry> FolderDirectory::LookupHostNameAsKnown(const std::string& name) const {
  return index_.IsCurrent() ? std::optional(EntryOfHost(name)) : std::nullopt;
}

Entry FolderDirectory::EntryOfHost(const std::string& name) const {
  if (const Entry* entry = index_.Names().FindStored(name)) return *entry;
  std::vector<Entry> rivals = {EntryOfHostName(name, false)};
  const Entry* namesake = index_.Names().Find(rivals.front().longName, NameStyle::LONG);
  // The two go into the table in the order of their stored names: for a new readme.txt with the
  // namesake README.TXT, the namesake comes first, since R sorts before r.
  if (namesake) rivals.insert(namesake->storedName < name ? rivals.begin() : rivals.end(), *namesake);
  return *NameTable(std::move(rivals)).FindStored(name);
}

// Only a folder that the name led to since this folder last changed.
std::shared_ptr<FolderDirectory> FolderDirectory::KnownFolder(const Entry& entry) const {
  const auto known = children_.find(entry.storedName);
  return known != children_.end() && known->second.edition == index_.Edition()
             ? known->second.directory.lock()
             : nullptr;
}

Result<DirectoryPointer> FolderDirectory::Enter(const Entry& entry) {
  Result<std::shared_ptr<FolderDirectory>> child = EnterFolder(entry);
  if (!child) return child.Error();
  return std::move(*child);
}

Result<std::shared_ptr<FolderDirectory>> FolderDirectory::EnterFolder(const Entry& entry) {
  // This makes an empty child for a name not met before. The reference outlasts the erasing below,
  // since a map leaves its other nodes in place and this one's directory is held by then.
  Child& known = children_[entry.storedName];
  std::shared_ptr<FolderDirectory> child = known.directory.lock();
  // An unchanged edition spares the host call. After a change, the folder is kept if the name
  // still leads to it, and with it the index it has built.
  if (child && (known.edition == index_.Edition() || StillLeadsTo(entry, *child))) {
    known.edition = index_.Edition();
  } else {
    if (IsMountPointBeyondLink(entry)) return DosError::PATH_NOT_FOUND;
    Descriptor opened(
        openat(descriptor_.Get(), entry.storedName.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    bool throughLink = false;
    // With these flags the host answers ENOTDIR for a link as well as for a plain file, so only
    // ShownTarget can tell whether there is a folder to enter.
    if (!opened && errno == ENOTDIR) {
      struct stat status {};
      opened = ShownTarget(entry);
      throughLink = opened && fstat(opened.Get(), &status) == 0 && S_ISDIR(status.st_mode);
      if (!throughLink) opened = Descriptor();
      // The calls above may have changed errno, and LastHostError below reads it.
      errno = ENOTDIR;
    }
    if (!opened) return LastHostError(DosError::READ_FAULT);
    // Once beyond a link, every folder entered from there counts as beyond it too.
    child = std::make_shared<FolderDirectory>(std::move(opened), context_, beyondLink_ || throughLink);
    known = {child, index_.Edition()};
    // Also sweeps out the empty children that failed attempts left behind.
    std::erase_if(children_, [](const auto& named) { return named.second.directory.expired(); });
  }
  KeepRecent(context_, child);
  return child;
}

Result<FileStatus> FolderDirectory::Status(const Entry& entry) {
  const Result<struct stat> status = HostStatus(entry);
  if (!status) return status.Error();
  context_.details.NoteTime(*status);
  return FileStatus{.attributes = ReadHostAttributes(descriptor_, entry.storedName, *status),
                    .size = S_ISDIR(status->st_mode) ? 0 : status->st_size,
                    .time = DosTimeOf(status->st_mtim)};
}

DosError FolderDirectory::SetAttributes(const Entry& entry, FileAttributes attributes) {
  const Result<struct stat> status = HostStatus(entry);
  return status ? context_.details.WriteAttributes(descriptor_, entry.storedName, *status, attributes)
                : status.Error();
}

Result<EntryIdentity> FolderDirectory::Identity(const Entry& entry) {
  const Result<struct stat> status = HostStatus(entry);
  if (!status) return status.Error();
  return EntryIdentity{.hostFile = FileIdentity::Of(*status),
                       .hostBirth = BirthOf(descriptor_.Get(), entry.storedName.c_str())};
}

std::optional<HostPermissions> FolderDirectory::Permissions(const Entry& entry) {
  const Result<struct stat> status = HostStatus(entry);
  if (!status) return std::nullopt;
  // Only the nine permission bits are passed on: a mode of 0104755 gives 0755.
  return HostPermissions{status->st_uid, status->st_gid, status->st_mode & ACCESSPERMS};
}

DosError FolderDirectory::SetPermissions(const Entry& entry, const HostPermissions& permissions) {
  const Result<struct stat> status = HostStatus(entry);
  return status ? WriteHostPermissions(descriptor_, entry.storedName, *status, permissions) : status.Error();
}

Result<OpenedFile> FolderDirectory::Open(const Entry& entry, FileAccess access) {
  if (access == FileAccess::READ) return OpenHostFile(entry, O_RDONLY);
  // The host would let root write to a read-only file.
  const Result<struct stat> status = HostStatus(entry);
  if (!status) return status.Error();
  // The owner's bit alone decides, so a file of mode 0464 is refused although its group may write.
  if (!(status->st_mode & S_IWUSR)) return DosError::ACCESS_DENIED;
  return OpenHostFile(entry, O_RDWR);
}

// Does not refresh the index, so the name may be out of date. The open itself then finds out
// whether the file is still there.
Result<OpenedFile> FolderDirectory::OpenAsLastSeen(std::string_view name, NameStyle style) {
  const Entry* entry = index_.Names().Find(name, style);
  if (!entry) return DosError::FILE_NOT_FOUND;
  return OpenHostFile(*entry, O_RDONLY);
}

Result<OpenedFile> FolderDirectory::Create(const Entry& newEntry) {
  // O_EXCL makes the host refuse a name that is taken, even by a link that leads nowhere, so no
  // existing file is opened here.
  return OpenHostFile(newEntry, O_RDWR | O_CREAT | O_EXCL);
}

DosError FolderDirectory::MakeDirectory(const Entry& newEntry) {
  return OutcomeOfChange(mkdirat(descriptor_.Get(), newEntry.storedName.c_str(), NEW_FOLDER_MODE));
}

DosError FolderDirectory::Remove(const Entry& entry) {
  return OutcomeOfChange(
      unlinkat(descriptor_.Get(), entry.storedName.c_str(), entry.isDirectory ? AT_REMOVEDIR : 0));
}

// The target must be a FolderDirectory as well, since the cast does not check it.
DosError FolderDirectory::Move(const Entry& entry, Directory& target, const Entry& newEntry) {
  const auto& folder = static_cast<FolderDirectory&>(target);
  const auto rename = [&](unsigned flags) {
    return renameat2(descriptor_.Get(), entry.storedName.c_str(), folder.descriptor_.Get(),
                     newEntry.storedName.c_str(), flags);
  };
  const int answer = rename(RENAME_NOREPLACE);
  // Moving a folder into itself gives EINVAL too. The plain rename below then fails in the same
  // way.
  if (answer == 0 || errno != EINVAL) return OutcomeOfChange(answer);

  // Not every file system knows that flag.
  const bool taken =
      faccessat(folder.descriptor_.Get(), newEntry.storedName.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
  // A plain rename would replace what has the new name, hence the look beforehand, which counts a
  // link itself as taking the name.
  return taken ? DosError::ALREADY_EXISTS : OutcomeOfChange(rename(0));
}

std::optional<DosError> FolderDirectory::MoveOnto(const Entry& entry, Directory& target,
                                                  const Entry& replaced) {
  auto& folder = static_cast<FolderDirectory&>(target);
  // The host leaves both names to two links of one file.
  const Result<EntryIdentity> one = Identity(entry);
  const Result<EntryIdentity> other = folder.Identity(replaced);
  // Renaming one such link onto the other succeeds without doing anything, so the old name is
  // removed instead. If either identity is unknown, the rename below gives the answer.
  if (one && other && *one == *other) return Remove(entry);
  return OutcomeOfChange(renameat(descriptor_.Get(), entry.storedName.c_str(), folder.descriptor_.Get(),
                                  replaced.storedName.c_str()));
}

// The descriptor that it keeps can name the folder but not flush it.
DosError FolderDirectory::Commit() {
  const Descriptor folder = OpenQuietly(descriptor_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder ? OutcomeOfChange(fsync(folder.Get())) : LastHostError(DosError::WRITE_FAULT);
}

Result<struct stat> FolderDirectory::HostStatus(const Entry& entry) const {
  // Must come before the host is asked, as even a status call on that name would go through the
  // mount.
  if (IsMountPointBeyondLink(entry)) return DosError::FILE_NOT_FOUND;
  struct stat status {};
  if (fstatat(descriptor_.Get(), entry.storedName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return LastHostError(DosError::READ_FAULT);
  }
  if (S_ISLNK(status.st_mode)) {
    const Descriptor target = ShownTarget(entry);
    // From here on the status is the target's. A link without a shown target does not exist for
    // the caller.
    if (!target || fstat(target.Get(), &status) != 0) return DosError::FILE_NOT_FOUND;
  }
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return DosError::FILE_NOT_FOUND;
  return status;
}

bool FolderDirectory::IsMountPointBeyondLink(const Entry& entry) const {
  // Null when no rule for links is set: then no name counts as a mount point, and ShownTarget
  // gives none.
  const DriveLinks* const links = context_.links.load();
  return beyondLink_ && links && links->IsMountPoint(descriptor_.Get(), entry.storedName);
}

Descriptor FolderDirectory::ShownTarget(const Entry& entry) const {
  const DriveLinks* const links = context_.links.load();
  return links ? links->ShownTarget(descriptor_.Get(), entry.storedName, beyondLink_) : Descriptor();
}

Result<OpenedFile> FolderDirectory::OpenHostFile(const Entry& entry, int flags) {
  if (IsMountPointBeyondLink(entry)) return DosError::FILE_NOT_FOUND;
  // A link or a pipe may have taken the file's place since the folder was read.
  Descriptor file = OpenQuietly(descriptor_.Get(), entry.storedName.c_str(), flags | O_NOFOLLOW | O_NONBLOCK);
  if (!file && errno == ELOOP) {
    const Descriptor target = ShownTarget(entry);
    // The target's descriptor is O_PATH and cannot be read from, so the file is opened anew
    // through it. O_NOFOLLOW is left out, since that path is itself a link.
    if (target) file = OpenQuietly(AT_FDCWD, target.ProcPath().c_str(), flags | O_NONBLOCK);
    if (!target) errno = ELOOP;
  }
  struct stat status {};
  if (!file || fstat(file.Get(), &status) != 0) return LastHostError(DosError::READ_FAULT);
  // Judges the file that was opened, not the name, which may lead elsewhere by now. O_NONBLOCK
  // kept a pipe from holding up the open until this point.
  if (!S_ISREG(status.st_mode)) return DosError::FILE_NOT_FOUND;
  return OpenedFile{std::make_unique<FolderFile>(std::move(file), context_.details), status.st_size,
                    ChangeStamp(status)};
}

// A name that cannot be looked up counts as leading elsewhere, so EnterFolder opens it afresh. The
// child's open descriptor keeps its inode number from passing to a new folder.
bool FolderDirectory::StillLeadsTo(const Entry& entry, const FolderDirectory& child) const {
  const Result<struct stat> named = HostStatus(entry);
  struct stat held {};
  return named && fstat(child.descriptor_.Get(), &held) == 0 &&
         FileIdentity::Of(held) == FileIdentity::Of(*named);
}

}  // namespace kavalon
