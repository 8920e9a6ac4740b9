// The tree of names of a watched folder: looking up, listing, making, removing, renaming and linking. A
// link is listed as one, whatever it is shown as: that is all that the scanners need to pass it by.
#include <dirent.h>

#include <climits>
#include <vector>

#include "platform/vmm/mounts/folder_file_system.h"

namespace kavalon::vmm {
namespace {

// The kernel may keep a directory's name for a moment, which spares a request for each step of a path. It
// may keep a file's name and status too, which spares a request for each stat and for each read that
// reaches the end of the file.
constexpr double DIRECTORY_NAME_SECONDS = 1.0;

int Lookup(Folder& folder, fuse_req_t request, fuse_ino_t parent, const char* name) {
  fuse_entry_param entry{};
  if (const int error = folder.nodes.Lookup(parent, name, ThreadOf(request), entry)) return error;
  if (S_ISDIR(entry.attr.st_mode)) {
    entry.entry_timeout = DIRECTORY_NAME_SECONDS;
  } else {
    entry.entry_timeout = entry.attr_timeout = SecondsToKeepStatus(folder, entry.ino, entry.attr);
  }
  return Answered(fuse_reply_entry(request, &entry));
}

int Forget(Folder& folder, fuse_req_t request, fuse_ino_t id, uint64_t references) {
  folder.nodes.Forget(id, references);
  fuse_reply_none(request);
  return ANSWERED;
}

// `make` gets the directory's descriptor and makes the name in it.
template <typename Maker>
int MakeName(Folder& folder, fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode,
             Maker make) {
  const Place directory = folder.nodes.Reach(parent);
  if (!directory) return ESTALE;
  if (make(directory->Get()) != 0) return errno;
  UndoOwnUmask(Descriptor(openat(directory->Get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC)), mode);
  fuse_entry_param entry{};
  if (const int error = folder.nodes.Lookup(parent, name, ThreadOf(request), entry, true)) return error;
  return Answered(fuse_reply_entry(request, &entry));
}

int MakeNode(Folder& folder, fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode,
             dev_t device) {
  return MakeName(folder, request, parent, name, mode,
                  [&](int at) { return mknodat(at, name, mode, device); });
}

int MakeDirectory(Folder& folder, fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode) {
  return MakeName(folder, request, parent, name, mode, [&](int at) { return mkdirat(at, name, mode); });
}

int MakeSymbolicLink(Folder& folder, fuse_req_t request, const char* target, fuse_ino_t parent,
                     const char* name) {
  return MakeName(folder, request, parent, name, 0, [&](int at) { return symlinkat(target, at, name); });
}

int MakeHardLink(Folder& folder, fuse_req_t request, fuse_ino_t id, fuse_ino_t parent, const char* name) {
  const Place file = folder.nodes.Reach(id);
  if (!file) return ESTALE;
  return MakeName(folder, request, parent, name, 0, [&](int at) {
    return linkat(AT_FDCWD, file->ProcPath().c_str(), at, name, AT_SYMLINK_FOLLOW);
  });
}

int ReadLink(Folder& folder, fuse_req_t request, fuse_ino_t id) {
  std::string target;
  if (const int error = folder.nodes.ReadLink(id, ThreadOf(request), target)) return error;
  return Answered(fuse_reply_readlink(request, target.c_str()));
}

template <int Flags>
int Remove(Folder& folder, fuse_req_t, fuse_ino_t parent, const char* name) {
  return folder.nodes.Remove(parent, name, Flags);
}

int Rename(Folder& folder, fuse_req_t, fuse_ino_t parent, const char* name, fuse_ino_t newParent,
           const char* newName, unsigned flags) {
  return folder.nodes.Rename(parent, name, newParent, newName, flags);
}

int OpenDirectory(const Descriptor& directory, fuse_req_t request, fuse_file_info* info) {
  const int opened = open(directory.ProcPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  info->fh = opened;
  return Answered(fuse_reply_open(request, info));
}

// Each entry carries the offset of the next, so those that do not fit are simply read again.
int ReadDirectory(Folder&, fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info* info) {
  const int directory = static_cast<int>(info->fh);
  std::vector<char> entries(size);
  if (lseek(directory, offset, SEEK_SET) < 0) return errno;
  const ssize_t length = getdents64(directory, entries.data(), entries.size());
  if (length < 0) return errno;

  std::vector<char> answer(size);
  size_t used = 0;
  for (ssize_t at = 0; at < length;) {
    const auto* const entry = reinterpret_cast<const dirent64*>(&entries[at]);
    struct stat status {};
    // The scanners tell a link by its type here, since looking it up gives what it is shown as.
    if (entry->d_type == DT_UNKNOWN) fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW);
    status.st_ino = entry->d_ino;
    status.st_mode = entry->d_type == DT_UNKNOWN ? status.st_mode & S_IFMT : DTTOIF(entry->d_type);
    const size_t needed =
        fuse_add_direntry(request, answer.data() + used, size - used, entry->d_name, &status, entry->d_off);
    if (needed > size - used) break;
    used += needed;
    at += entry->d_reclen;
  }
  return Answered(fuse_reply_buf(request, answer.data(), used));
}

int CloseDirectory(Folder&, fuse_req_t, fuse_ino_t, fuse_file_info* info) {
  return ErrorOf(close(static_cast<int>(info->fh)));
}

}  // namespace

void AddNameOperations(fuse_lowlevel_ops& operations) {
  operations.lookup = Serve<Lookup>;
  operations.forget = Serve<Forget>;
  operations.mknod = Serve<MakeNode>;
  operations.mkdir = Serve<MakeDirectory>;
  operations.symlink = Serve<MakeSymbolicLink>;
  operations.link = Serve<MakeHardLink>;
  operations.readlink = Serve<ReadLink>;
  operations.unlink = Serve<Remove<0>>;
  operations.rmdir = Serve<Remove<AT_REMOVEDIR>>;
  operations.rename = Serve<Rename>;
  operations.opendir = ServeAtPlace<OpenDirectory>;
  operations.readdir = Serve<ReadDirectory>;
  operations.releasedir = Serve<CloseDirectory>;
}

}  // namespace kavalon::vmm
