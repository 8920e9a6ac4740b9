// One of our file systems, mounted and served for as long as this object lives.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/vmm/mounts/fuse_api.h"
#include "platform/vmm/mounts/mount_guardian.h"
#include "platform/vmm/mounts/request_pool.h"

namespace kavalon::vmm {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Called once. The session is the file system's, and null on failure.
  virtual fuse_session* NewSession(fuse_args& options) = 0;
  // Requests that wait for another program must give up now.
  virtual void PrepareToUnmount() {}
};

class Mount {
 public:
  // On failure: none, and one line that names the cause.
  static std::unique_ptr<Mount> Create(std::unique_ptr<FileSystem> fileSystem,
                                       const std::filesystem::path& mountPoint, std::string& error);
  ~Mount();

 private:
  Mount(std::unique_ptr<FileSystem> fileSystem, const std::filesystem::path& mountPoint);
  bool Attach();

  std::filesystem::path mountPoint_;
  MountGuardian guardian_;
  std::unique_ptr<FileSystem> fileSystem_;
  fuse_session* mountedSession_ = nullptr;
  std::optional<RequestPool> pool_;
};

}  // namespace kavalon::vmm
