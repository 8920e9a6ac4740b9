#include "platform/vmm/mounts/mount_guardian.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>

namespace kavalon::vmm {
namespace {

// The read ends when the lifeline closes. A folder that still answers is not ours to unmount.
constexpr char SCRIPT[] =
    R"(trap '' HUP INT TERM; cd /; read -r _; stat -f -- "$1" || exec fusermount3 -u -z -q -- "$1")";

pid_t Spawn(const Descriptor& input, const std::filesystem::path& mountPoint) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input.Get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  // In a session of its own it is spared when our whole process group is killed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  const std::array<const char*, 6> arguments = {"sh", "-c", SCRIPT, "mount-guardian", mountPoint.c_str()};
  pid_t process = 0;
  const int failure =
      posix_spawn(&process, "/bin/sh", &files, &attributes, const_cast<char**>(arguments.data()), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return failure == 0 ? process : 0;
}

}  // namespace

MountGuardian::MountGuardian(const std::filesystem::path& mountPoint) {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
  lifeline_ = Descriptor(ends[1]);
  process_ = Spawn(Descriptor(ends[0]), mountPoint);
}

MountGuardian::~MountGuardian() {
  lifeline_ = Descriptor();
  if (process_ > 0) waitpid(process_, nullptr, 0);
}

}  // namespace kavalon::vmm
