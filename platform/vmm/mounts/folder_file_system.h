// The file system that is mounted over a folder drive. It hands every call on to the folder beneath, and
// shows opens and closes to the hook on the way.
#pragma once

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "platform/machine/machine.h"
#include "platform/vmm/file_system_hook.h"
#include "platform/vmm/mounts/mount.h"
#include "platform/vmm/mounts/node_table.h"

namespace kavalon::vmm {

// What the operations work on.
struct Folder {
  Machine& machine;
  const DriveMapping& mapping;
  const FileSystemApiHook& hook;
  // Held for the nodes, which look through it.
  std::shared_ptr<const DriveLinks> links;
  NodeTable nodes;
  std::atomic<bool> unmounting = false;
};

class FolderFileSystem : public FileSystem {
 public:
  // Must come before the mount, since it takes hold of the folder itself.
  FolderFileSystem(Machine& machine, const DriveMapping& mapping, const FileSystemApiHook& hook,
                   const std::shared_ptr<const DriveLinks>& links);
  ~FolderFileSystem() override;

  fuse_session* NewSession(fuse_args& options) override;
  void PrepareToUnmount() override { folder_.unmounting = true; }

 private:
  Folder folder_;
  fuse_session* session_ = nullptr;
};

// The operations lie in three files: the tree of names, attributes, and open files.
void AddNameOperations(fuse_lowlevel_ops& operations);
void AddAttributeOperations(fuse_lowlevel_ops& operations);
void AddFileOperations(fuse_lowlevel_ops& operations);

// How long the kernel may keep what it knows of a file's status, and of its name: a moment for a file that
// is not likely to change, else not at all.
double SecondsToKeepStatus(Folder& folder, fuse_ino_t id, const struct stat& status);

// An operation returns 0, an errno value, or this when it has sent an answer of its own.
constexpr int ANSWERED = -1;

constexpr int Answered(int /*sendResult*/) { return ANSWERED; }
inline int ErrorOf(long systemCallResult) { return systemCallResult < 0 ? errno : 0; }

// Turns `int Operation(Folder&, fuse_req_t, ...)` into a callback of libfuse's.
template <auto Operation, typename... Arguments>
void Serve(fuse_req_t request, Arguments... arguments) {
  const int result = Operation(*static_cast<Folder*>(fuse_req_userdata(request)), request, arguments...);
  if (result != ANSWERED) fuse_reply_err(request, result);
}

// The same for an operation that takes its node's place instead of the folder and the node's number.
template <auto Operation, typename... Arguments>
void ServeAtPlace(fuse_req_t request, fuse_ino_t id, Arguments... arguments) {
  const Place place = static_cast<Folder*>(fuse_req_userdata(request))->nodes.Reach(id);
  const int result = place ? Operation(*place, request, arguments...) : ESTALE;
  if (result != ANSWERED) fuse_reply_err(request, result);
}

// The mode that the kernel passes has been through the caller's umask. This undoes what ours took as well.
void UndoOwnUmask(const Descriptor& created, mode_t mode);

}  // namespace kavalon::vmm
