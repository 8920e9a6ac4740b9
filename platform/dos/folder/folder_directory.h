// A directory of a folder drive. Every call goes from its descriptor to one name and follows no link, so
// no path can leave the drive. Only under the monitor, a link that leads out of the watched drives is what
// it points to, as it is through the mount.
#pragma once

#include <deque>
#include <map>
#include <memory>

#include "platform/dos/folder/folder_index.h"
#include "platform/dos/folder/host_details.h"
#include "platform/dos/volume.h"

namespace kavalon {

class FolderDirectory;

// What the directories of one volume share.
struct FolderContext {
  const LinkRule& links;
  HostDetails details;
  // Keeps the directories used last, and with them their descriptors and indexes. The latest first.
  std::deque<std::shared_ptr<FolderDirectory>> recent;
};

class FolderDirectory : public Directory {
 public:
  // `beyondLink`: reached through a link that is shown as what it points to.
  FolderDirectory(Descriptor descriptor, FolderContext& context, bool beyondLink = false)
      : descriptor_(std::move(descriptor)),
        index_(descriptor_, context.links, beyondLink),
        context_(context),
        beyondLink_(beyondLink) {}

  Result<std::vector<Entry>> List() override;
  Result<Entry> Lookup(std::string_view name, NameStyle style) override;
  Result<DirectoryPointer> Enter(const Entry& entry) override;

  Result<FileStatus> Status(const Entry& entry) override;
  DosError SetAttributes(const Entry& entry, FileAttributes attributes) override;
  Result<EntryIdentity> Identity(const Entry& entry) override;
  std::optional<HostPermissions> Permissions(const Entry& entry) override;
  DosError SetPermissions(const Entry& entry, const HostPermissions& permissions) override;

  Result<OpenedFile> Open(const Entry& entry, FileAccess access) override;
  Result<OpenedFile> OpenAsLastSeen(std::string_view name, NameStyle style) override;
  Result<OpenedFile> Create(const Entry& newEntry) override;
  DosError MakeDirectory(const Entry& newEntry) override;
  DosError Remove(const Entry& entry) override;
  DosError Move(const Entry& entry, Directory& target, const Entry& newEntry) override;
  std::optional<DosError> MoveOnto(const Entry& entry, Directory& target, const Entry& replaced) override;
  DosError Commit() override;

  // The entry that has this host name, or that a new file of this name would be.
  Result<Entry> LookupHostName(const std::string& name);
  Result<std::shared_ptr<FolderDirectory>> EnterFolder(const Entry& entry);
  // The same two as far as what is known of the folder tells them, changing nothing: none when it may be out
  // of date.
  std::optional<Entry> LookupHostNameAsKnown(const std::string& name) const;
  std::shared_ptr<FolderDirectory> KnownFolder(const Entry& entry) const;

 private:
  struct Child {
    std::weak_ptr<FolderDirectory> directory;
    uint64_t edition = 0;  // of this directory's index, when the name last led there
  };

  Entry EntryOfHost(const std::string& name) const;
  Result<struct stat> HostStatus(const Entry& entry) const;
  // What a link leads to, when it is shown as that: an O_PATH descriptor.
  Descriptor ShownTarget(const Entry& entry) const;
  // Nothing that the monitor does may go through one of its own mounts.
  bool IsMountPointBeyondLink(const Entry& entry) const;
  Result<OpenedFile> OpenHostFile(const Entry& entry, int flags);
  bool StillLeadsTo(const Entry& entry, const FolderDirectory& child) const;

  Descriptor descriptor_;
  FolderIndex index_;
  FolderContext& context_;
  bool beyondLink_;
  std::map<std::string, Child> children_;
};

}  // namespace kavalon
