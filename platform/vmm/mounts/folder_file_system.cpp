#include "platform/vmm/mounts/folder_file_system.h"

namespace kavalon::vmm {

FolderFileSystem::FolderFileSystem(Machine& machine, const DriveMapping& mapping,
                                   const FileSystemApiHook& hook,
                                   const std::shared_ptr<const DriveLinks>& links)
    : folder_{
          machine, mapping, hook, links,
          NodeTable(Descriptor(open(mapping.hostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), *links)} {}

FolderFileSystem::~FolderFileSystem() {
  if (session_ != nullptr) fuse_session_destroy(session_);
}

fuse_session* FolderFileSystem::NewSession(fuse_args& options) {
  fuse_lowlevel_ops operations{};
  operations.init = [](void*, fuse_conn_info* connection) { AllowManyBackgroundRequests(*connection); };
  AddNameOperations(operations);
  AddAttributeOperations(operations);
  AddFileOperations(operations);
  session_ = fuse_session_new(&options, &operations, sizeof operations, &folder_);
  return session_;
}

void UndoOwnUmask(const Descriptor& created, mode_t mode) {
  struct stat status {};
  if (fstat(created.Get(), &status) == 0 && (mode & ~status.st_mode & ACCESSPERMS) != 0) {
    chmod(created.ProcPath().c_str(), (status.st_mode & ALLPERMS) | (mode & ACCESSPERMS));
  }
}

}  // namespace kavalon::vmm
