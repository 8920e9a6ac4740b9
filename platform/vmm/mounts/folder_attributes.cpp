// Modes, owners, sizes, times and extended attributes in a watched folder. Only our own user can enter the
// mount, so the folder beneath checks every right just as it would have for the caller.
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <array>
#include <chrono>
#include <vector>

#include "platform/posix/change_stamp.h"
#include "platform/vmm/mounts/folder_file_system.h"

namespace kavalon::vmm {
namespace {

int ReplyWithStatus(const Descriptor& file, fuse_req_t request) {
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) return errno;
  return Answered(fuse_reply_attr(request, &status, 0));
}

int GetAttributes(Folder& folder, fuse_req_t request, fuse_ino_t id, fuse_file_info*) {
  const Place file = folder.nodes.Reach(id);
  if (!file) return ESTALE;
  struct stat status {};
  if (fstat(file->Get(), &status) != 0) return errno;
  return Answered(fuse_reply_attr(request, &status, SecondsToKeepStatus(folder, id, status)));
}

int SetOwner(const Descriptor& file, const struct stat& wanted, int fields) {
  const uid_t user = (fields & FUSE_SET_ATTR_UID) != 0 ? wanted.st_uid : -1;
  const gid_t group = (fields & FUSE_SET_ATTR_GID) != 0 ? wanted.st_gid : -1;
  return fchownat(file.Get(), "", user, group, AT_EMPTY_PATH);
}

// Through the open file where there is one: its mode may forbid writing by now.
int SetSize(const Descriptor& file, off_t size, const fuse_file_info* info) {
  return info != nullptr ? ftruncate(static_cast<int>(info->fh), size)
                         : truncate(file.ProcPath().c_str(), size);
}

int SetTimes(const Descriptor& file, const struct stat& wanted, int fields) {
  const auto choose = [fields](timespec given, int set, int setToNow) {
    if ((fields & setToNow) != 0) return timespec{.tv_nsec = UTIME_NOW};
    return (fields & set) != 0 ? given : timespec{.tv_nsec = UTIME_OMIT};
  };
  const std::array times = {choose(wanted.st_atim, FUSE_SET_ATTR_ATIME, FUSE_SET_ATTR_ATIME_NOW),
                            choose(wanted.st_mtim, FUSE_SET_ATTR_MTIME, FUSE_SET_ATTR_MTIME_NOW)};
  return utimensat(AT_FDCWD, file.ProcPath().c_str(), times.data(), 0);
}

int SetAttributes(const Descriptor& file, fuse_req_t request, struct stat* wanted, int fields,
                  fuse_file_info* info) {
  const auto asked = [fields](int some) { return (fields & some) != 0; };
  if ((asked(FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID) && SetOwner(file, *wanted, fields) != 0) ||
      (asked(FUSE_SET_ATTR_MODE) && chmod(file.ProcPath().c_str(), wanted->st_mode) != 0) ||
      (asked(FUSE_SET_ATTR_SIZE) && SetSize(file, wanted->st_size, info) != 0) ||
      (asked(FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME) && SetTimes(file, *wanted, fields) != 0)) {
    return errno;
  }
  return ReplyWithStatus(file, request);
}

int CheckAccess(const Descriptor& file, fuse_req_t, int rights) {
  return ErrorOf(access(file.ProcPath().c_str(), rights));
}

int GetVolumeStatus(const Descriptor& file, fuse_req_t request) {
  struct statvfs status {};
  if (fstatvfs(file.Get(), &status) != 0) return errno;
  return Answered(fuse_reply_statfs(request, &status));
}

// A caller that offers no room is asking for the length.
int AnswerWithValue(fuse_req_t request, const std::vector<char>& value, ssize_t length) {
  if (length < 0) return errno;
  return Answered(value.empty() ? fuse_reply_xattr(request, length)
                                : fuse_reply_buf(request, value.data(), length));
}

int GetExtended(const Descriptor& file, fuse_req_t request, const char* name, size_t size) {
  std::vector<char> value(size);
  return AnswerWithValue(request, value, getxattr(file.ProcPath().c_str(), name, value.data(), size));
}

int ListExtended(const Descriptor& file, fuse_req_t request, size_t size) {
  std::vector<char> names(size);
  return AnswerWithValue(request, names, listxattr(file.ProcPath().c_str(), names.data(), size));
}

int SetExtended(const Descriptor& file, fuse_req_t, const char* name, const char* value, size_t size,
                int flags) {
  return ErrorOf(setxattr(file.ProcPath().c_str(), name, value, size, flags));
}

int RemoveExtended(const Descriptor& file, fuse_req_t, const char* name) {
  return ErrorOf(removexattr(file.ProcPath().c_str(), name));
}

}  // namespace

// Cures and the log change files beneath the mount, and a link may point elsewhere at any time. A file of
// several names must be looked up each time, so that the hook learns which of them a program means.
double SecondsToKeepStatus(Folder& folder, fuse_ino_t id, const struct stat& status) {
  const bool keeps = S_ISREG(status.st_mode) && status.st_nlink == 1 && ChangeStamp(status).IsSettled() &&
                     !folder.nodes.IsBeyondLink(id);
  return keeps ? std::chrono::duration<double>(NodeTable::SETTLED_FILE_KEPT).count() : 0;
}

void AddAttributeOperations(fuse_lowlevel_ops& operations) {
  operations.getattr = Serve<GetAttributes>;
  operations.setattr = ServeAtPlace<SetAttributes>;
  operations.access = ServeAtPlace<CheckAccess>;
  operations.statfs = ServeAtPlace<GetVolumeStatus>;
  operations.getxattr = ServeAtPlace<GetExtended>;
  operations.listxattr = ServeAtPlace<ListExtended>;
  operations.setxattr = ServeAtPlace<SetExtended>;
  operations.removexattr = ServeAtPlace<RemoveExtended>;
}

}  // namespace kavalon::vmm
