// The regular files and folders in a host folder, by their DOS names, kept true without reading the folder
// for each name that is asked for.
#pragma once

#include "platform/dos/folder/folder_watch.h"
#include "platform/dos/names/name_table.h"
#include "platform/dos/result.h"
#include "platform/posix/change_stamp.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

// A host name with the DOS names that it has unless another contests them.
Entry EntryOfHostName(std::string name, bool isDirectory);

class FolderIndex {
 public:
  explicit FolderIndex(const Descriptor& folder) : folder_(folder) {}

  // Costs one system call while the folder stays as it is.
  DosError Refresh();
  // The same, but the entries are also in their fixed order.
  DosError RefreshInOrder();
  const NameTable& Names() const { return names_; }
  // Goes up whenever a name may have come to mean something else.
  uint64_t Edition() const { return edition_; }

 private:
  bool FollowWatch(const ChangeStamp& stamp);
  DosError ReadAfresh(const ChangeStamp& stamp);

  const Descriptor& folder_;
  NameTable names_;
  ChangeStamp stamp_;
  FolderWatch watch_;  // for a large folder that is changing
  bool isInOrder_ = true;
  uint64_t edition_ = 0;
};

}  // namespace kavalon
