// A process that outlives this one, however it ends, and takes away the mount that nobody serves any more.
//
// libfuse's auto_unmount is meant for this, but looks at the mount only once and as root. It leaves the
// mount behind when it looks a moment too early, or when the mount is an ordinary user's.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "platform/posix/descriptor.h"

namespace kavalon::vmm {

class MountGuardian {
 public:
  explicit MountGuardian(const std::filesystem::path& mountPoint);
  // For after the unmount: the guardian finds nothing to do, and is waited for.
  ~MountGuardian();

  explicit operator bool() const { return process_ > 0; }

 private:
  Descriptor lifeline_;
  pid_t process_ = 0;
};

}  // namespace kavalon::vmm
