#include "tests/support/machine/host_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/descriptor.h"
#include "tests/support/machine/failing_removals.h"
#include "tests/support/machine/real_calls.h"
#include "tests/support/machine/unflushed_metadata.h"
#include "tests/support/machine/unflushed_names.h"

// The calls of the test program and of our libraries come here first: a definition in the program takes
// the place of the C library's.

namespace kavalon {
namespace {

struct Arming {
  std::atomic<bool> armed = false;
  std::atomic<int> calls = 0;
  HostFault fault = HostFault::FAIL;
  int nth = 0;
  int error = EIO;
  int times = 1;
  int alsoNth = 0;
  int exitCode = ArmedHostFaults::EXIT_CODE;
};

Arming& TheArming() {
  static Arming arming;
  return arming;
}

ssize_t RealPwrite(int file, const void* bytes, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return real(file, bytes, count, offset);
}

int RealFtruncate(int file, off_t length) {
  static const auto real = Real<int (*)(int, off_t)>("ftruncate");
  return real(file, length);
}

// What a regular file held at its last flush, while it has been written since: its length then, and the
// pages that were written since as they were.
struct Unflushed {
  static constexpr off_t PAGE = 4096;

  int file = -1;  // a descriptor of its own, to set it back through
  bool isUndoRecord = false;
  off_t length = 0;
  std::map<off_t, std::string> pages;  // by number, as far as the file went then
  std::string tail;                    // appended since, after that length
};

// The files of this process written since their last flush, by device and inode. Only in a process where a
// power cut is armed.
class Durability {
 public:
  // Before a write of the bytes at the offset (or, with no bytes, a cut to the offset) of the file.
  void BeforeChange(int file, const void* bytes, size_t count, off_t offset, bool isCut) {
    const std::lock_guard lock(mutex_);
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) return;
    const auto key = std::pair(status.st_dev, status.st_ino);
    auto found = files_.find(key);
    if (found == files_.end()) {
      const std::string own = "/proc/self/fd/" + std::to_string(file);
      const int opened = open(own.c_str(), O_RDWR | O_CLOEXEC);
      if (opened < 0) return;
      std::array<char, 4096> path{};
      const ssize_t length = readlink(own.c_str(), path.data(), path.size() - 1);
      const bool isUndoRecord =
          length > 0 && std::string_view(path.data(), length).find("/undo/") != std::string::npos;
      found =
          files_
              .emplace(key, Unflushed{.file = opened, .isUndoRecord = isUndoRecord, .length = status.st_size})
              .first;
    }
    Unflushed& unflushed = found->second;
    const off_t end = isCut ? status.st_size : offset + static_cast<off_t>(count);
    for (off_t page = std::min(offset, status.st_size) / Unflushed::PAGE;
         page * Unflushed::PAGE < std::min(end, unflushed.length); ++page) {
      if (unflushed.pages.contains(page)) continue;
      std::string& kept = unflushed.pages[page];
      kept.resize(static_cast<size_t>(std::min(Unflushed::PAGE, unflushed.length - page * Unflushed::PAGE)));
      kept.resize(static_cast<size_t>(
          std::max<ssize_t>(pread(unflushed.file, kept.data(), kept.size(), page * Unflushed::PAGE), 0)));
    }
    const off_t tailEnd = unflushed.length + static_cast<off_t>(unflushed.tail.size());
    if (isCut) {
      unflushed.tail.resize(
          static_cast<size_t>(std::clamp<off_t>(offset - unflushed.length, 0, tailEnd - unflushed.length)));
    } else if (offset == tailEnd) {
      unflushed.tail.append(static_cast<const char*>(bytes), count);
    } else if (offset < tailEnd && end > unflushed.length) {
      // A write over the tail itself: the tail is no longer one run appended in order.
      unflushed.tail.clear();
    }
  }
  void Flushed(const struct stat& status) {
    const std::lock_guard lock(mutex_);
    const auto found = files_.find(std::pair(status.st_dev, status.st_ino));
    if (found == files_.end()) return;
    close(found->second.file);
    files_.erase(found);
  }
  // Every file as durable, with half of what was appended to it after; or only the undo records; or with
  // what was appended after but for its first page; or with the odd pages written since as they are, and
  // its length now where that is kept.
  void CutPower(HostFault cut) {
    const std::lock_guard lock(mutex_);
    for (auto& [key, unflushed] : files_) {
      if (cut == HostFault::POWER_CUT_AFTER_WRITE_BACK && !unflushed.isUndoRecord) continue;
      const bool isPaged = cut == HostFault::POWER_CUT_ODD_PAGES_WRITTEN_BACK ||
                           cut == HostFault::POWER_CUT_ODD_PAGES_AND_LENGTH_WRITTEN_BACK;
      const std::map<off_t, std::string> written =
          isPaged ? OddPagesWritten(unflushed) : std::map<off_t, std::string>();
      struct stat now {};
      const bool hasLength = fstat(unflushed.file, &now) == 0;
      RealFtruncate(unflushed.file, unflushed.length);
      for (const auto& [page, bytes] : unflushed.pages)
        RealPwrite(unflushed.file, bytes.data(), bytes.size(), page * Unflushed::PAGE);
      for (const auto& [page, bytes] : written)
        RealPwrite(unflushed.file, bytes.data(), bytes.size(), page * Unflushed::PAGE);
      if (cut == HostFault::POWER_CUT_ODD_PAGES_AND_LENGTH_WRITTEN_BACK && hasLength)
        RealFtruncate(unflushed.file, now.st_size);
      if (isPaged) continue;
      if (cut != HostFault::POWER_CUT_FIRST_PAGE_LOST) {
        RealPwrite(unflushed.file, unflushed.tail.data(), unflushed.tail.size() / 2, unflushed.length);
        continue;
      }
      const off_t secondPage = (unflushed.length / Unflushed::PAGE + 1) * Unflushed::PAGE;
      const auto lost = static_cast<size_t>(secondPage - unflushed.length);
      if (unflushed.tail.size() > lost)
        RealPwrite(unflushed.file, unflushed.tail.data() + lost, unflushed.tail.size() - lost, secondPage);
    }
  }

 private:
  // Those of the pages written since the last flush, or past its length then, that have an odd number, as
  // they are now.
  static std::map<off_t, std::string> OddPagesWritten(const Unflushed& unflushed) {
    std::map<off_t, std::string> written;
    struct stat status {};
    if (fstat(unflushed.file, &status) != 0) return written;
    for (off_t page = 1; page * Unflushed::PAGE < status.st_size; page += 2) {
      if (!unflushed.pages.contains(page) && (page + 1) * Unflushed::PAGE <= unflushed.length) continue;
      std::string& bytes = written[page];
      bytes.resize(static_cast<size_t>(std::min(Unflushed::PAGE, status.st_size - page * Unflushed::PAGE)));
      bytes.resize(static_cast<size_t>(
          std::max<ssize_t>(pread(unflushed.file, bytes.data(), bytes.size(), page * Unflushed::PAGE), 0)));
    }
    return written;
  }

  std::mutex mutex_;
  std::map<std::pair<dev_t, ino_t>, Unflushed> files_;
};

Durability& TheDurability() {
  static Durability durability;
  return durability;
}

UnflushedMetadata& TheMetadata() {
  static UnflushedMetadata metadata;
  return metadata;
}

UnflushedNames& TheNames() {
  static UnflushedNames names;
  return names;
}

bool IsPowerCut(HostFault fault) { return fault != HostFault::FAIL && fault != HostFault::END_PROCESS; }

// Counts a call; false when it is to fail, with errno set.
bool MayProceed() {
  Arming& arming = TheArming();
  if (!arming.armed.load()) return true;
  const int call = ++arming.calls;
  if ((call < arming.nth || call - arming.nth >= arming.times) && call != arming.alsoNth) return true;
  if (IsPowerCut(arming.fault)) {
    TheNames().TakeBack();
    TheDurability().CutPower(arming.fault);
    TheMetadata().CutPower();
  }
  if (arming.fault != HostFault::FAIL) _exit(arming.exitCode);
  errno = arming.error;
  return false;
}

bool IsPowerCutArmed() {
  const Arming& arming = TheArming();
  return arming.armed.load() && IsPowerCut(arming.fault);
}

// A write or cut that is to go ahead, as the disk will hold it until the file's next flush.
bool MayChange(int file, const void* bytes, size_t count, off_t offset, bool isCut = false) {
  if (!MayProceed()) return false;
  if (IsPowerCutArmed()) TheDurability().BeforeChange(file, bytes, count, offset, isCut);
  return true;
}

// A flush, once it has succeeded: of a file's bytes, and with fsync of its metadata too; or of a folder's
// names.
int Flushed(int file, int answer, bool holdsMetadata) {
  struct stat status {};
  if (answer != 0 || !IsPowerCutArmed() || fstat(file, &status) != 0) return answer;
  if (S_ISDIR(status.st_mode)) {
    TheNames().Flushed(status);
    return answer;
  }
  TheDurability().Flushed(status);
  if (holdsMetadata) TheMetadata().Flushed(status);
  return answer;
}

// A call that is to set the times or the mode of a file, or one of its extended attributes: of the
// descriptor where there is no path.
template <typename Call>
int SetMetadata(int folder, const char* path, bool follows, const char* attribute, const Call& call) {
  if (!MayProceed()) return -1;
  if (IsPowerCutArmed()) TheMetadata().BeforeChange(folder, path, follows, attribute);
  return call();
}

// A call that is to make a name, as the call gives it back: -1 for a failure.
template <typename Call>
int Make(int folder, const char* path, const Call& call) {
  if (!MayProceed()) return -1;
  const int answer = call();
  if (answer >= 0 && IsPowerCutArmed()) TheNames().Made(folder, path);
  return answer;
}

// A call that removes or moves a name, once the change that it is to make is known.
template <typename Call>
int Change(std::optional<UnflushedNames::Change> change, const Call& call) {
  const int answer = call();
  const int error = errno;
  TheNames().Settle(std::move(change), answer == 0);
  errno = error;
  return answer;
}

template <typename Call>
int Remove(int folder, const char* path, const Call& call) {
  if (!RemovalMayProceed() || !MayProceed()) return -1;
  return IsPowerCutArmed() ? Change(TheNames().BeforeRemoval(folder, path), call) : call();
}

template <typename Call>
int Move(int folder, const char* path, int newFolder, const char* newPath, unsigned flags, const Call& call) {
  if (!MayProceed()) return -1;
  return IsPowerCutArmed() ? Change(TheNames().BeforeMove(folder, path, newFolder, newPath, flags), call)
                           : call();
}

// An open that is to make the file, where there is none and it may create one; or to cut a file that is
// there to nothing.
template <typename Call>
int Open(int folder, const char* path, int flags, const Call& call) {
  static const auto realOpenat = Real<int (*)(int, const char*, int, ...)>("openat");
  struct stat status {};
  if (!TheArming().armed.load() || (flags & O_TMPFILE) == O_TMPFILE) return call();
  if (fstatat(folder, path, &status, 0) != 0) return (flags & O_CREAT) ? Make(folder, path, call) : call();
  if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && S_ISREG(status.st_mode)) {
    const Descriptor file(realOpenat(folder, path, O_RDONLY | O_CLOEXEC));
    if (file && !MayChange(file.Get(), nullptr, 0, 0, true)) return -1;
  }
  return call();
}

// The flags of an open that fopen makes in the mode given.
int FlagsOf(const char* mode) {
  const std::string_view text(mode);
  const int access = text.find('+') != std::string_view::npos ? O_RDWR : text[0] == 'r' ? O_RDONLY : O_WRONLY;
  switch (text[0]) {
    case 'w': return access | O_CREAT | O_TRUNC;
    case 'a': return access | O_CREAT | O_APPEND;
    default: return access;
  }
}

// The mode that an open is given where it may make a file.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

ArmedHostFaults::ArmedHostFaults(HostFault fault, int nth, int error, int times) {
  Arming& arming = TheArming();
  arming.fault = fault;
  arming.nth = nth;
  arming.error = error;
  arming.times = times;
  arming.alsoNth = 0;
  arming.exitCode = EXIT_CODE;
  arming.calls = 0;
  // Names changed before, or by the process that this one was forked from, are taken as durable.
  TheNames().Forget();
  arming.armed = true;
}

void ArmedHostFaults::AlsoFail(int nth) { TheArming().alsoNth = nth; }

ArmedHostFaults::~ArmedHostFaults() {
  TheArming().armed = false;
  TheNames().Forget();
}

int ArmedHostFaults::Calls() const { return TheArming().calls; }

bool ArmedHostFaults::HasStruck() const { return TheArming().calls >= TheArming().nth; }

namespace {

// The code that a child ended with, having run the work, and then with the after-work point if asked for.
int EndOfChild(int nth, const std::function<void()>& work, HostFault fault, bool hasPointAfter) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    {
      const ArmedHostFaults faults(fault, nth);
      work();
      TheArming().exitCode = ArmedHostFaults::EXIT_CODE + 1;
      if (hasPointAfter) MayProceed();
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && code != ArmedHostFaults::EXIT_CODE &&
      (code != ArmedHostFaults::EXIT_CODE + 1 || !hasPointAfter))
    throw std::runtime_error("the child did not end as it should");
  return code;
}

}  // namespace

bool EndsInChild(int nth, const std::function<void()>& work, HostFault fault) {
  return EndOfChild(nth, work, fault, false) == ArmedHostFaults::EXIT_CODE;
}

CutAt CutInChild(int nth, const std::function<void()>& work, HostFault fault) {
  const int code = EndOfChild(nth, work, fault, true);
  return code == ArmedHostFaults::EXIT_CODE ? CutAt::WORK : code == 0 ? CutAt::NONE : CutAt::END;
}

}  // namespace kavalon

using kavalon::FlagsOf;
using kavalon::Flushed;
using kavalon::Make;
using kavalon::MayChange;
using kavalon::MayProceed;
using kavalon::ModeOf;
using kavalon::Move;
using kavalon::Open;
using kavalon::Real;
using kavalon::Remove;
using kavalon::SetMetadata;

extern "C" {

ssize_t pwrite(int file, const void* bytes, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return MayChange(file, bytes, count, offset) ? real(file, bytes, count, offset) : -1;
}

ssize_t pwrite64(int file, const void* bytes, size_t count, off64_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return MayChange(file, bytes, count, offset) ? real(file, bytes, count, offset) : -1;
}

ssize_t write(int file, const void* bytes, size_t count) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  // Where the write lands, for a regular file that is not open to append.
  const off_t at = lseek(file, 0, SEEK_CUR);
  return (at >= 0 ? MayChange(file, bytes, count, at) : MayProceed()) ? real(file, bytes, count) : -1;
}

int ftruncate(int file, off_t length) {
  static const auto real = Real<int (*)(int, off_t)>("ftruncate");
  return MayChange(file, nullptr, 0, length, true) ? real(file, length) : -1;
}

int ftruncate64(int file, off64_t length) {
  static const auto real = Real<int (*)(int, off64_t)>("ftruncate64");
  return MayChange(file, nullptr, 0, length, true) ? real(file, length) : -1;
}

int fdatasync(int file) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  return MayProceed() ? Flushed(file, real(file), false) : -1;
}

int fsync(int file) {
  static const auto real = Real<int (*)(int)>("fsync");
  return MayProceed() ? Flushed(file, real(file), true) : -1;
}

// The calls that set a file's times, mode or extended attributes, which only fsync makes durable.

int futimens(int file, const struct timespec times[2]) {
  static const auto real = Real<int (*)(int, const struct timespec*)>("futimens");
  return SetMetadata(file, nullptr, true, nullptr, [&] { return real(file, times); });
}

int utimensat(int folder, const char* path, const struct timespec times[2], int flags) {
  static const auto real = Real<int (*)(int, const char*, const struct timespec*, int)>("utimensat");
  // With an empty path, it is the descriptor's own file.
  const char* named = *path != '\0' ? path : nullptr;
  return SetMetadata(folder, named, !(flags & AT_SYMLINK_NOFOLLOW), nullptr,
                     [&] { return real(folder, path, times, flags); });
}

int fchmod(int file, mode_t mode) {
  static const auto real = Real<int (*)(int, mode_t)>("fchmod");
  return SetMetadata(file, nullptr, true, nullptr, [&] { return real(file, mode); });
}

int fchmodat(int folder, const char* path, mode_t mode, int flags) {
  static const auto real = Real<int (*)(int, const char*, mode_t, int)>("fchmodat");
  return SetMetadata(folder, path, !(flags & AT_SYMLINK_NOFOLLOW), nullptr,
                     [&] { return real(folder, path, mode, flags); });
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  static const auto real = Real<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
  return SetMetadata(AT_FDCWD, path, true, name, [&] { return real(path, name, value, size, flags); });
}

int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  static const auto real = Real<int (*)(const char*, const char*, const void*, size_t, int)>("lsetxattr");
  return SetMetadata(AT_FDCWD, path, false, name, [&] { return real(path, name, value, size, flags); });
}

int fsetxattr(int file, const char* name, const void* value, size_t size, int flags) {
  static const auto real = Real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
  return SetMetadata(file, nullptr, true, name, [&] { return real(file, name, value, size, flags); });
}

int removexattr(const char* path, const char* name) {
  static const auto real = Real<int (*)(const char*, const char*)>("removexattr");
  return SetMetadata(AT_FDCWD, path, true, name, [&] { return real(path, name); });
}

int lremovexattr(const char* path, const char* name) {
  static const auto real = Real<int (*)(const char*, const char*)>("lremovexattr");
  return SetMetadata(AT_FDCWD, path, false, name, [&] { return real(path, name); });
}

int fremovexattr(int file, const char* name) {
  static const auto real = Real<int (*)(int, const char*)>("fremovexattr");
  return SetMetadata(file, nullptr, true, name, [&] { return real(file, name); });
}

// The calls that make, remove or move a name in a folder.

int open(const char* path, int flags, ...) {
  static const auto real = Real<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

int openat(int folder, const char* path, int flags, ...) {
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open(folder, path, flags, [&] { return real(folder, path, flags, mode); });
}

// Streams too, as the standard library's files open them.
FILE* fopen(const char* path, const char* mode) {
  static const auto real = Real<FILE* (*)(const char*, const char*)>("fopen");
  FILE* stream = nullptr;
  Open(AT_FDCWD, path, FlagsOf(mode), [&] { return (stream = real(path, mode)) ? 0 : -1; });
  return stream;
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto real = Real<FILE* (*)(const char*, const char*)>("fopen64");
  FILE* stream = nullptr;
  Open(AT_FDCWD, path, FlagsOf(mode), [&] { return (stream = real(path, mode)) ? 0 : -1; });
  return stream;
}

int mkdir(const char* path, mode_t mode) {
  static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  return Make(AT_FDCWD, path, [&] { return real(path, mode); });
}

int mkdirat(int folder, const char* path, mode_t mode) {
  static const auto real = Real<int (*)(int, const char*, mode_t)>("mkdirat");
  return Make(folder, path, [&] { return real(folder, path, mode); });
}

int link(const char* path, const char* newPath) {
  static const auto real = Real<int (*)(const char*, const char*)>("link");
  return Make(AT_FDCWD, newPath, [&] { return real(path, newPath); });
}

int linkat(int folder, const char* path, int newFolder, const char* newPath, int flags) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return Make(newFolder, newPath, [&] { return real(folder, path, newFolder, newPath, flags); });
}

int symlink(const char* target, const char* path) {
  static const auto real = Real<int (*)(const char*, const char*)>("symlink");
  return Make(AT_FDCWD, path, [&] { return real(target, path); });
}

int symlinkat(const char* target, int folder, const char* path) {
  static const auto real = Real<int (*)(const char*, int, const char*)>("symlinkat");
  return Make(folder, path, [&] { return real(target, folder, path); });
}

int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  return Remove(AT_FDCWD, path, [&] { return real(path); });
}

int unlinkat(int folder, const char* path, int flags) {
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return Remove(folder, path, [&] { return real(folder, path, flags); });
}

int rename(const char* path, const char* newPath) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return Move(AT_FDCWD, path, AT_FDCWD, newPath, 0, [&] { return real(path, newPath); });
}

int renameat(int folder, const char* path, int newFolder, const char* newPath) {
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return Move(folder, path, newFolder, newPath, 0, [&] { return real(folder, path, newFolder, newPath); });
}

int renameat2(int folder, const char* path, int newFolder, const char* newPath, unsigned flags) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return Move(folder, path, newFolder, newPath, flags,
              [&] { return real(folder, path, newFolder, newPath, flags); });
}

}  // extern "C"
