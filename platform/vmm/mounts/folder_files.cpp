// The open files of a watched folder. The handle of one is its descriptor beneath the mount.
#include <sys/file.h>
#include <sys/uio.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/vmm/mounts/folder_file_system.h"
#include "platform/vmm/mounts/request_pool.h"

namespace kavalon::vmm {
namespace {

constexpr std::chrono::milliseconds LOCK_RETRY_PAUSE{2};

int DescriptorOf(const fuse_file_info* info) { return static_cast<int>(info->fh); }

// Appending is asked for write by write, because mapped pages come back through any handle that can write.
int FlagsBeneath(int flags) {
  return (flags & (O_ACCMODE | O_TRUNC | O_SYNC | O_DSYNC | O_NOATIME)) | O_CLOEXEC;
}

struct OpenOutcome {
  int error = EACCES;
  bool opened = false;  // by the file system's function, whatever the hook made of it afterwards
};

// `openFile` gets whether the hook has looked at the path, and returns 0 or an errno value.
template <typename Opener>
OpenOutcome OpenThroughHook(Folder& folder, fuse_req_t request, const std::filesystem::path& path,
                            std::vector<std::string>&& otherNames, fuse_file_info* info, bool creates,
                            int servedFile, Opener openFile) {
  const std::string fileName = path.filename();
  bool examined = false;
  IoRequest call{.function = IFSFN_OPEN,
                 .drive = folder.mapping.drive,
                 .readOnly = IsReadOnlyOpen(info->flags),
                 .creates = creates,
                 .fileName = fileName,
                 .otherNames = std::move(otherNames),
                 .servedFile = servedFile,
                 .interrupted = [request] { return IsInterrupted(request) && IsEnding(ThreadOf(request)); }};
  call.path = [&] {
    examined = true;
    return folder.machine.DosPathOf(folder.mapping.hostPath / path, NameStyle::LONG);
  };
  OpenOutcome outcome;
  const HookResult result = folder.hook(
      [&] {
        outcome.error = openFile(examined);
        outcome.opened = outcome.error == 0;
        call.sfn = info->fh;
        if (creates && outcome.opened) call.servedFile = DescriptorOf(info);
        return outcome.opened;
      },
      call);
  if (result == HOOK_INTERRUPTED) outcome.error = EINTR;
  return outcome;
}

// Lets the program go on as soon as the file is closed, before the hook scans what it wrote. `answer` gets 0
// or an errno value.
template <typename Answer>
void CloseThroughHook(Folder& folder, fuse_ino_t id, const fuse_file_info& info, Answer answer) {
  IoRequest call{.function = IFSFN_CLOSE,
                 .drive = folder.mapping.drive,
                 .sfn = info.fh,
                 .servedFile = DescriptorOf(&info)};
  folder.hook(
      [&] {
        folder.nodes.NoteClosed(id, DescriptorOf(&info));
        const int error = ErrorOf(close(DescriptorOf(&info)));
        answer(error);
        return error == 0;
      },
      call);
}

// The kernel closes only a file that it was told is open. So a file that was opened for a call that the hook
// then gave up on, or whose answer found the call gone, is closed here as the kernel would have: `undo` does
// that.
template <typename Reply, typename Undo>
int AnswerOpen(const OpenOutcome& outcome, Reply reply, Undo undo) {
  if (outcome.error == 0 && reply() == 0) return ANSWERED;
  if (outcome.opened) undo();
  return outcome.error != 0 ? outcome.error : ANSWERED;
}

// The file is opened before the hook sees the call, and that one descriptor is what the hook judges and
// what serves the reads: a scan that found the file by its name again could find another file there, since
// any program may rename, re-point a link or replace a folder on the way between the two. A program that
// empties the file on opening has it emptied only once the hook lets the open go on.
//
// The answer asks the kernel to keep the pages that it holds of the file only while the file is as it was
// when they were read, so a cure shows on this very open. The kernel may still hold the length from before
// the cure, and no answer of ours can set it for certain: a removal of the file's name at the same moment
// makes it drop the new length, and it then fills the rest of the old one with zeros. So a file that has
// changed beneath the mount since the kernel looked it up is read from the file itself, unless the open
// empties it, which the kernel then knows.
int Open(Folder& folder, fuse_req_t request, fuse_ino_t id, fuse_file_info* info) {
  // The file is reached once, here, and this descriptor is what the hook scans and what serves every read.
  NodeTable::Opening opening = folder.nodes.Open(id, FlagsBeneath(info->flags) & ~O_TRUNC, ThreadOf(request));
  if (!opening.file) return errno;
  const std::filesystem::path& path = opening.path;
  Descriptor& file = opening.file;
  const int served = file.Get();
  const OpenOutcome outcome = OpenThroughHook(
      folder, request, path, std::move(opening.otherNames), info, false, served, [&](bool examined) {
        // When the name has passed to another file, the path that the hook was given is not this file's.
        if (examined && !folder.nodes.IsAt(id, path)) return ESTALE;
        if ((info->flags & O_TRUNC) != 0 && ftruncate(served, 0) != 0) return errno;
        // As the scan, and any cure, left it.
        struct stat status {};
        const bool isKnown = fstat(served, &status) == 0;
        const bool isReader = (info->flags & O_ACCMODE) == O_RDONLY && (info->flags & O_TRUNC) == 0;
        const NodeTable::Caching caching =
            folder.nodes.NoteOpened(id, served, isKnown ? &status : nullptr, isReader);
        info->direct_io = (info->flags & O_TRUNC) == 0 && !caching.asLookedUp;
        // Pages that the kernel holds are kept only when they are of this very file, unchanged since.
        info->keep_cache = !info->direct_io && isReader && caching.keepPages;
        // A reader has nothing to flush on its close.
        info->noflush = isReader;
        info->fh = file.Release();
        return 0;
      });
  return AnswerOpen(
      outcome, [&] { return fuse_reply_open(request, info); },
      [&] { CloseThroughHook(folder, id, *info, [](int) {}); });
}

int Create(Folder& folder, fuse_req_t request, fuse_ino_t parent, const char* name, mode_t mode,
           fuse_file_info* info) {
  const Place directory = folder.nodes.Reach(parent);
  if (!directory) return ESTALE;
  fuse_entry_param entry{};
  const std::filesystem::path path = folder.nodes.PathOf(parent, ThreadOf(request)) / name;
  const OpenOutcome outcome = OpenThroughHook(folder, request, path, {}, info, true, -1, [&](bool) {
    Descriptor file(openat(directory->Get(), name, FlagsBeneath(info->flags) | O_CREAT | O_EXCL, mode));
    // A file that has appeared beneath the mount meanwhile must come back as an ordinary open.
    if (!file) return errno == EEXIST && (info->flags & O_EXCL) == 0 ? ESTALE : errno;
    UndoOwnUmask(file, mode);
    if (const int failure = folder.nodes.Adopt(parent, name, file, entry)) return failure;
    folder.nodes.NoteOpened(entry.ino, file.Get());
    info->fh = file.Release();
    return 0;
  });
  // Nor does the kernel forget a file that it was never told of.
  return AnswerOpen(
      outcome, [&] { return fuse_reply_create(request, &entry, info); },
      [&] {
        CloseThroughHook(folder, entry.ino, *info, [](int) {});
        folder.nodes.Forget(entry.ino, 1);
      });
}

int Close(Folder& folder, fuse_req_t request, fuse_ino_t id, fuse_file_info* info) {
  CloseThroughHook(folder, id, *info, [request](int error) { fuse_reply_err(request, error); });
  return ANSWERED;
}

int Read(Folder&, fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info* info) {
  fuse_bufvec source{.count = 1};
  source.buf[0] = {
      .size = size,
      .flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK | FUSE_BUF_FD_RETRY),
      .fd = DescriptorOf(info),
      .pos = offset};
  return Answered(fuse_reply_data(request, &source, FUSE_BUF_NO_SPLICE));
}

int Write(Folder&, fuse_req_t request, fuse_ino_t, const char* bytes, size_t size, off_t offset,
          fuse_file_info* info) {
  const iovec piece{const_cast<char*>(bytes), size};
  const ssize_t written =
      pwritev2(DescriptorOf(info), &piece, 1, offset, IsAppending(*info) ? RWF_APPEND : 0);
  return written < 0 ? errno : Answered(fuse_reply_write(request, written));
}

// A network folder reports a failed write only when a descriptor is closed.
int Flush(Folder&, fuse_req_t, fuse_ino_t, fuse_file_info* info) {
  const int copy = fcntl(DescriptorOf(info), F_DUPFD_CLOEXEC, 0);
  return ErrorOf(copy < 0 ? copy : close(copy));
}

int Synchronize(Folder&, fuse_req_t, fuse_ino_t, int dataOnly, fuse_file_info* info) {
  return ErrorOf(dataOnly != 0 ? fdatasync(DescriptorOf(info)) : fsync(DescriptorOf(info)));
}

int Allocate(Folder&, fuse_req_t, fuse_ino_t, int mode, off_t offset, off_t length, fuse_file_info* info) {
  return ErrorOf(fallocate(DescriptorOf(info), mode, offset, length));
}

int SeekDataOrHole(Folder&, fuse_req_t request, fuse_ino_t, off_t offset, int what, fuse_file_info* info) {
  const off_t found = lseek(DescriptorOf(info), offset, what);
  return found < 0 ? errno : Answered(fuse_reply_lseek(request, found));
}

// The lock is taken beneath the mount, where this program's own are: a disk image may lie in the folder.
// The kernel restarts a lock that was interrupted, and so only one that a signal interrupted may fail with
// EINTR: without one the program would be given the kernel's own code for a restart.
int Lock(Folder& folder, fuse_req_t request, fuse_ino_t, fuse_file_info* info, int operation) {
  std::optional<LongWait> waiting;
  while (flock(DescriptorOf(info), operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || (operation & LOCK_NB) != 0) return errno;
    if (fuse_req_interrupted(request) != 0) return EINTR;
    if (folder.unmounting) return ENOLCK;
    if (!waiting) waiting.emplace();
    std::this_thread::sleep_for(LOCK_RETRY_PAUSE);
  }
  return 0;
}

}  // namespace

void AddFileOperations(fuse_lowlevel_ops& operations) {
  operations.open = Serve<Open>;
  operations.create = Serve<Create>;
  operations.release = Serve<Close>;
  operations.read = Serve<Read>;
  operations.write = Serve<Write>;
  operations.flush = Serve<Flush>;
  operations.fsync = Serve<Synchronize>;
  operations.fsyncdir = Serve<Synchronize>;
  operations.fallocate = Serve<Allocate>;
  operations.lseek = Serve<SeekDataOrHole>;
  operations.flock = Serve<Lock>;
}

}  // namespace kavalon::vmm
