// Puts a hook between the machine's drives and every program of the host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/vmm/file_system_hook.h"

namespace kavalon {

struct HookedDrive {
  int drive = 0;
  std::filesystem::path folder;  // where the host's programs find it
};

// Folder drives are mounted over in place, and image drives appear at mnt/<letter> in the machine folder.
// Destroying it removes the hook, after the calls that are inside it have returned.
//
// Only the user who runs this program can enter the mounts. A process that already had a file open or its
// working directory in a folder stays beneath the mount, unseen; one that has when the hook is removed
// must open the file, or enter the directory, again.
class InstalledHook {
 public:
  virtual ~InstalledHook() = default;
  virtual const std::vector<HookedDrive>& Drives() const = 0;
};

// On failure: none, nothing mounted, and one line that names the cause.
std::unique_ptr<InstalledHook> InstallFileSystemApiHook(Machine& machine, FileSystemApiHook hook,
                                                        std::string& error);

}  // namespace kavalon
