#include "tests/support/machine/host_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
};

Arming& TheArming() {
  static Arming arming;
  return arming;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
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
  void Flushed(int file) {
    const std::lock_guard lock(mutex_);
    struct stat status {};
    if (fstat(file, &status) != 0) return;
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

bool IsPowerCut(HostFault fault) { return fault != HostFault::FAIL && fault != HostFault::END_PROCESS; }

// Counts a call; false when it is to fail, with errno set.
bool MayProceed() {
  Arming& arming = TheArming();
  if (!arming.armed.load()) return true;
  const int call = ++arming.calls;
  if (call < arming.nth || call - arming.nth >= arming.times) return true;
  if (IsPowerCut(arming.fault)) TheDurability().CutPower(arming.fault);
  if (arming.fault != HostFault::FAIL) _exit(ArmedHostFaults::EXIT_CODE);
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

// A flush, once it has succeeded.
int Flushed(int file, int answer) {
  if (answer == 0 && IsPowerCutArmed()) TheDurability().Flushed(file);
  return answer;
}

}  // namespace

ArmedHostFaults::ArmedHostFaults(HostFault fault, int nth, int error, int times) {
  Arming& arming = TheArming();
  arming.fault = fault;
  arming.nth = nth;
  arming.error = error;
  arming.times = times;
  arming.calls = 0;
  arming.armed = true;
}

ArmedHostFaults::~ArmedHostFaults() { TheArming().armed = false; }

int ArmedHostFaults::Calls() const { return TheArming().calls; }

bool ArmedHostFaults::HasStruck() const { return TheArming().calls >= TheArming().nth; }

bool EndsInChild(int nth, const std::function<void()>& work, HostFault fault) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    {
      const ArmedHostFaults faults(fault, nth);
      work();
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != ArmedHostFaults::EXIT_CODE))
    throw std::runtime_error("the child did not end as it should");
  return WEXITSTATUS(status) == ArmedHostFaults::EXIT_CODE;
}

}  // namespace kavalon

using kavalon::Flushed;
using kavalon::MayChange;
using kavalon::MayProceed;
using kavalon::Real;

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
  return MayProceed() ? Flushed(file, real(file)) : -1;
}

int fsync(int file) {
  static const auto real = Real<int (*)(int)>("fsync");
  return MayProceed() ? Flushed(file, real(file)) : -1;
}

}  // extern "C"
