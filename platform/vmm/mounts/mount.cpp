#include "platform/vmm/mounts/mount.h"

#include <mntent.h>

#include <array>
#include <cerrno>
#include <climits>
#include <iostream>
#include <system_error>

namespace kavalon::vmm {
namespace {

constexpr char FUSE_DEVICE[] = "/dev/fuse";
constexpr char MOUNT_OPTIONS[] = "-ofsname=kavalon,subtype=kavalon";
constexpr std::string_view MOUNT_TYPE = "fuse.kavalon";

// Mounts on one folder can only be taken off in order, so two monitors cannot share one.
bool IsOursAlready(const std::filesystem::path& mountPoint) {
  FILE* const table = setmntent("/proc/self/mounts", "re");
  if (table == nullptr) return false;
  mntent entry{};
  std::array<char, 4 * PATH_MAX> texts{};
  bool found = false;
  while (!found && getmntent_r(table, &entry, texts.data(), texts.size()) != nullptr) {
    found = entry.mnt_type == MOUNT_TYPE && entry.mnt_dir == mountPoint;
  }
  endmntent(table);
  return found;
}

std::optional<std::string> ObstacleTo(const std::filesystem::path& mountPoint) {
  if (!Descriptor(open(FUSE_DEVICE, O_RDWR | O_CLOEXEC))) {
    const std::string cause = std::generic_category().message(errno);
    return std::string("FUSE is not available (") + FUSE_DEVICE + ": " + cause + ")";
  }
  if (!mountPoint.has_relative_path()) return "no program would see a mount over the root directory";
  if (IsOursAlready(mountPoint)) return "the monitor of another machine is watching it";
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Mount> Mount::Create(std::unique_ptr<FileSystem> fileSystem,
                                     const std::filesystem::path& mountPoint, std::string& error) {
  const std::optional<std::string> obstacle = ObstacleTo(mountPoint);
  if (!obstacle) {
    std::unique_ptr<Mount> mount(new Mount(std::move(fileSystem), mountPoint));
    if (mount->Attach()) return mount;
  }
  error = "cannot watch " + mountPoint.string() + ": " + obstacle.value_or("the FUSE mount failed");
  return nullptr;
}

Mount::Mount(std::unique_ptr<FileSystem> fileSystem, const std::filesystem::path& mountPoint)
    : mountPoint_(mountPoint), guardian_(mountPoint), fileSystem_(std::move(fileSystem)) {}

bool Mount::Attach() {
  std::array<const char*, 3> words = {"kavalon", MOUNT_OPTIONS};
  fuse_args options = FUSE_ARGS_INIT(2, const_cast<char**>(words.data()));
  fuse_session* const session = fileSystem_->NewSession(options);
  fuse_opt_free_args(&options);
  if (!guardian_ || session == nullptr || fuse_session_mount(session, mountPoint_.c_str()) != 0) return false;

  mountedSession_ = session;
  pool_.emplace(*session, [this] {
    std::cerr << mountPoint_.string() + " has been unmounted and is no longer watched.\n";
  });
  if (!pool_->Start()) pool_.reset();
  return pool_.has_value();
}

Mount::~Mount() {
  if (pool_) {
    // What programs have written into mapped files is still with the kernel.
    const Descriptor root(open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root) syncfs(root.Get());
  }
  fileSystem_->PrepareToUnmount();
  pool_.reset();
  if (mountedSession_ != nullptr) fuse_session_unmount(mountedSession_);
}

}  // namespace kavalon::vmm
