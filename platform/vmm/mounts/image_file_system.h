// The file system that shows an image drive to the host, with its long names in UTF-8.
#pragma once

#include <memory>

#include "platform/machine/machine.h"
#include "platform/vmm/file_system_hook.h"
#include "platform/vmm/mounts/mount.h"

namespace kavalon::vmm {

std::unique_ptr<FileSystem> NewImageFileSystem(Machine& machine, const DriveMapping& mapping,
                                               const FileSystemApiHook& hook);

}  // namespace kavalon::vmm
