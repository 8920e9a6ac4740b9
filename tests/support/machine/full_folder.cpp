/*
 * Fills a folder by mounting a tiny tmpfs over it, then creating files or writing bytes until the
 * kernel answers ENOSPC. A private mount namespace comes first, so the mount is seen by this
 * process alone. The old contents are brought across before the filling, while there is still room
 * for them. The work runs in a forked child, whose exit code carries the result back.
 */
#include "tests/support/machine/full_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavalon {
namespace {

namespace fs = std::filesystem;

void Check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error("cannot " + what + ": " + std::strerror(errno));
}

void WriteProcFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  // Flushing here makes a refusal by the kernel show in this check, not pass unseen when the
  // stream closes.
  Check(static_cast<bool>(file << text << std::flush), "write " + path);
}

// As root the process may mount as it is; otherwise it becomes root of a user namespace of its own.
void EnterOwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    // Read before the unshare: in a new user namespace without a map, both calls give the overflow
    // id instead.
    const std::string user = std::to_string(getuid());
    const std::string group = std::to_string(getgid());
    Check(unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0, "make a mount namespace");
    // Must come before gid_map, which the kernel refuses to an unprivileged writer while setgroups
    // is allowed.
    WriteProcFile("/proc/self/setgroups", "deny");
    // For user 1000 this writes "0 1000 1": id 0 inside is 1000 outside, for one id.
    WriteProcFile("/proc/self/uid_map", "0 " + user + " 1");
    WriteProcFile("/proc/self/gid_map", "0 " + group + " 1");
  }
  // What is mounted here must never reach the host's own mounts.
  Check(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "make the mounts private");
}

void TakeUpEveryInode(const fs::path& folder) {
  for (int number = 0;; ++number) {
    const int file = open((folder / ("filler-" + std::to_string(number))).c_str(), O_CREAT | O_WRONLY, 0600);
    if (file < 0) {
      Check(errno == ENOSPC, "fill " + folder.string());
      return;
    }
    // The named file keeps its inode after this, while the descriptor is freed for the next one.
    close(file);
  }
}

void TakeUpEveryByte(const fs::path& folder) {
  const int file = open((folder / "filler").c_str(), O_CREAT | O_WRONLY, 0600);
  Check(file >= 0, "fill " + folder.string());
  const std::vector<char> block(4096, 'x');
  while (write(file, block.data(), block.size()) > 0) {
  }
  // Taken before close, which may change errno.
  const bool isFull = errno == ENOSPC;
  close(file);
  Check(isFull, "fill " + folder.string());
}

}  // namespace

void FillFolder(const fs::path& folder, NoRoom room) {
  EnterOwnMountNamespace();
  // The folder as it was, which the new file system hides from its name.
  const int former = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  Check(former >= 0, "open " + folder.string());
  const fs::path formerPath = "/proc/self/fd/" + std::to_string(former);
  // Each limit is set so that the wanted one runs out first: 64 inodes with 1 MiB to spare, or 64
  // KiB with 1024 inodes. The copied files draw on the same limits.
  const std::string options = room == NoRoom::INODES ? "nr_inodes=64,size=1m" : "nr_inodes=1024,size=64k";
  Check(mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) == 0, "mount over " + folder.string());
  for (const fs::directory_entry& entry : fs::directory_iterator(formerPath)) {
    const fs::path inside = folder / entry.path().filename();
    // is_directory follows links, so a link to a folder needs the second test to be copied as a
    // link.
    if (entry.is_directory() && !entry.is_symlink()) {
      fs::create_directory(inside);
      Check(mount(entry.path().c_str(), inside.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0,
            "bind " + inside.string());
    } else {
      fs::copy(entry.path(), inside, fs::copy_options::copy_symlinks);
    }
  }
  if (room == NoRoom::INODES) {
    TakeUpEveryInode(folder);
  } else {
    TakeUpEveryByte(folder);
  }
  close(former);
}

bool PassesInChild(const std::function<void()>& work) {
  // Output still buffered at the fork would otherwise be printed by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    int code = 0;
    try {
      work();
      code = testing::Test::HasFailure() ? 1 : 0;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      code = 2;
    }
    std::fflush(nullptr);
    // Skips exit handlers and keeps the child from returning into the parent's test run.
    _exit(code);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal counts as failed too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kavalon
