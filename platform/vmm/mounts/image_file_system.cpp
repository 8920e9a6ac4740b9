#include "platform/vmm/mounts/image_file_system.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <string_view>

#include "base/dos_path.h"
#include "platform/vmm/mounts/image_volume.h"
#include "platform/vmm/mounts/request_pool.h"

namespace kavalon::vmm {
namespace {

class ImageFileSystem : public FileSystem {
 public:
  ImageFileSystem(Machine& machine, const DriveMapping& mapping, const FileSystemApiHook& hook)
      : drive_(mapping.drive), hook_(hook), volume_(machine.NewDos(NameStyle::LONG), mapping) {}
  ~ImageFileSystem() override {
    if (fuse_ != nullptr) fuse_destroy(fuse_);
  }

  fuse_session* NewSession(fuse_args& options) override;

  // The volume is locked only while the operation runs, never while the hook waits.
  template <typename Operation>
  int ThroughHook(IoRequest& call, Operation operation) {
    call.drive = drive_;
    // Asked on this thread, whose request it is.
    call.interrupted = [] { return fuse_interrupted() != 0 && IsEnding(fuse_get_context()->pid); };
    int result = -EACCES;
    const HookResult hooked = hook_(
        [&] {
          result = Locked(operation);
          return result >= 0;
        },
        call);
    return hooked == HOOK_INTERRUPTED ? -EINTR : result;
  }

  // Without the hook.
  template <typename Operation>
  int Locked(Operation operation) {
    const std::lock_guard lock(mutex_);
    return operation(volume_);
  }

  std::optional<std::string> DosPathOf(const char* path) const { return volume_.DosPathOf(path); }

  // Above every descriptor, which is what the folder drives use.
  SystemFileNumber NumberOf(uint64_t handle) const { return (uint64_t{1} + drive_) << 32 | handle; }

 private:
  int drive_;
  const FileSystemApiHook& hook_;
  std::mutex mutex_;
  ImageVolume volume_;
  fuse* fuse_ = nullptr;
};

ImageFileSystem& Current() { return *static_cast<ImageFileSystem*>(fuse_get_context()->private_data); }

template <typename Operation>
int OnVolume(Operation operation, IfsFunction function = IFSFN_OTHER) {
  IoRequest call{.function = function};
  return Current().ThroughHook(call, operation);
}

// Calls an operation of the volume that takes a DOS path first.
template <auto Operation, typename... Arguments>
int AtPath(const char* path, Arguments&&... arguments) {
  const std::optional<std::string> dosPath = path != nullptr ? Current().DosPathOf(path) : std::nullopt;
  if (!dosPath) return -ENOENT;
  return OnVolume([&](ImageVolume& volume) { return (volume.*Operation)(*dosPath, arguments...); });
}

int OpenFileOf(const fuse_file_info* info) { return static_cast<int>(info->fh); }

// Cures change files without the kernel knowing, so it may keep nothing.
void* Initialize(fuse_conn_info* connection, fuse_config* configuration) {
  AllowManyBackgroundRequests(*connection);
  configuration->entry_timeout = configuration->attr_timeout = configuration->negative_timeout = 0;
  configuration->use_ino = 1;
  return &Current();
}

int ReadDirectory(const char* path, void* answer, fuse_fill_dir_t add, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
  std::vector<std::string> names;
  const int result = AtPath<&ImageVolume::List>(path, names);
  for (const std::string& name : names) add(answer, name.c_str(), nullptr, 0, {});
  return result;
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info*) {
  const timespec& modified = times[1];
  if (modified.tv_nsec == UTIME_OMIT) return 0;
  return AtPath<&ImageVolume::SetTime>(path, modified.tv_nsec == UTIME_NOW ? time(nullptr) : modified.tv_sec);
}

// Everything on the disk is ours, and stays so.
int SetOwner(const char*, uid_t user, gid_t group, fuse_file_info*) {
  const bool sameUser = user == static_cast<uid_t>(-1) || user == geteuid();
  return sameUser && (group == static_cast<gid_t>(-1) || group == getegid()) ? 0 : -EPERM;
}

int Rename(const char* path, const char* newPath, unsigned flags) {
  const std::optional<std::string> target = Current().DosPathOf(newPath);
  return target ? AtPath<&ImageVolume::Rename>(path, *target, flags) : -EINVAL;
}

// A file that loses its name while it is open, to a removal or a rename over it, is kept by the library
// under a hidden name of its own until its last close. An open that reaches such a file was made for the name
// that it had: judged by its hidden name, the file would pass the hook unseen. So the kernel is made to look
// the name up afresh, and opens the file that holds it now, if any.
bool HasLostItsName(std::string_view path) {
  constexpr std::string_view HIDDEN_NAME = ".fuse_hidden";
  return path.substr(path.rfind('/') + 1).starts_with(HIDDEN_NAME);
}

// The file is opened before the hook sees the call, and that open is what serves the reads. The kernel
// holds the name that it opens by against renames, but knows nothing of the other spellings of that name,
// by which another program may rename, replace or remove the file meanwhile. So the hook's verdict holds only
// while the open file has kept that name; and the volume never lets another file take its place beneath
// the open, so the reads are of the file that was judged. A program that empties the file on opening has it
// emptied only once the hook lets the open go on.
//
// The answer does not ask the kernel to keep its cached pages, so a cure shows on this very open. The kernel
// may still hold the length from before the cure, and a rename over the file at the same moment makes it
// keep that length and fill the rest with zeros; so a file whose length has changed since the kernel asked
// for it is read from the volume itself, unless the open empties it, which the kernel then knows.
int Open(const char* path, fuse_file_info* info) {
  const bool creates = (info->flags & O_CREAT) != 0;
  if (!creates && HasLostItsName(path)) return -ESTALE;
  const std::optional<std::string> dosPath = Current().DosPathOf(path);
  if (!dosPath) return -EINVAL;
  IoRequest call{.function = IFSFN_OPEN,
                 .readOnly = IsReadOnlyOpen(info->flags),
                 .creates = creates,
                 .fileName = FileNameOf(*dosPath),
                 .path = [&] { return *dosPath; }};
  // A new file has nothing in it to judge.
  int file = -1;
  if (!creates) {
    file = Current().Locked([&](ImageVolume& volume) { return volume.Open(*dosPath, info->flags); });
    if (file < 0) return file;
    call.sfn = Current().NumberOf(file);
  }
  const int result = Current().ThroughHook(call, [&](ImageVolume& volume) {
    if (creates) {
      file = volume.Open(*dosPath, info->flags);
      if (file < 0) return file;
      call.sfn = Current().NumberOf(file);
    } else if (volume.HasMoved(file)) {
      return -ESTALE;
    }
    if ((info->flags & O_TRUNC) != 0) {
      if (const int error = volume.Empty(file); error < 0) return error;
    }
    info->fh = file;
    info->direct_io = (info->flags & O_TRUNC) == 0 && volume.HasChangedSinceStated(*dosPath);
    return 0;
  });
  if (result < 0 && file >= 0) Current().Locked([&](ImageVolume& volume) { return volume.Close(file); });
  return result;
}

int Close(const char*, fuse_file_info* info) {
  IoRequest call{.function = IFSFN_CLOSE, .sfn = Current().NumberOf(info->fh)};
  return Current().ThroughHook(call, [&](ImageVolume& volume) { return volume.Close(OpenFileOf(info)); });
}

// An open file is found by its own number, never by the name that the kernel has for it.
int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  const ByteSpan bytes(reinterpret_cast<uint8_t*>(buffer), size);
  return OnVolume([&](ImageVolume& volume) { return volume.Read(OpenFileOf(info), offset, bytes); });
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  const ByteView bytes = AsBytes({buffer, size});
  const std::optional<off_t> position = IsAppending(*info) ? std::nullopt : std::optional(offset);
  return OnVolume([&](ImageVolume& volume) { return volume.Write(OpenFileOf(info), position, bytes); });
}

// DOS holds nothing back.
int Synchronize(const char*, int, fuse_file_info*) {
  return OnVolume([](ImageVolume&) { return 0; }, IFSFN_FLUSH);
}

fuse_session* ImageFileSystem::NewSession(fuse_args& options) {
  fuse_operations operations{};
  operations.init = Initialize;
  operations.statfs = [](const char*, struct statvfs* status) {
    return OnVolume([&](ImageVolume& volume) { return volume.GetVolumeStatus(*status); });
  };
  operations.getattr = [](const char* path, struct stat* status, fuse_file_info*) {
    return AtPath<&ImageVolume::GetStatus>(path, *status);
  };
  operations.chmod = [](const char* path, mode_t mode, fuse_file_info*) {
    return AtPath<&ImageVolume::SetMode>(path, mode);
  };
  operations.truncate = [](const char* path, off_t length, fuse_file_info*) {
    return AtPath<&ImageVolume::SetLength>(path, length);
  };
  operations.chown = SetOwner;
  operations.utimens = SetTimes;
  operations.readdir = ReadDirectory;
  operations.mkdir = [](const char* path, mode_t) { return AtPath<&ImageVolume::MakeDirectory>(path); };
  operations.rmdir = AtPath<&ImageVolume::RemoveDirectory>;
  operations.unlink = AtPath<&ImageVolume::Remove>;
  operations.rename = Rename;
  operations.create = [](const char* path, mode_t, fuse_file_info* info) { return Open(path, info); };
  operations.open = Open;
  operations.release = Close;
  operations.read = Read;
  operations.write = Write;
  operations.fsync = Synchronize;
  fuse_ = fuse_new(&options, &operations, sizeof operations, this);
  return fuse_ != nullptr ? fuse_get_session(fuse_) : nullptr;
}

}  // namespace

std::unique_ptr<FileSystem> NewImageFileSystem(Machine& machine, const DriveMapping& mapping,
                                               const FileSystemApiHook& hook) {
  return std::make_unique<ImageFileSystem>(machine, mapping, hook);
}

}  // namespace kavalon::vmm
