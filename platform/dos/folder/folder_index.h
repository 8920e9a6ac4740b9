// The regular files and folders in a host folder, by their DOS names, kept true without reading the folder
// for each name that is asked for. Under the monitor its links are there too, whatever they lead to now.
#pragma once

#include <atomic>

#include "platform/dos/folder/drive_links.h"
#include "platform/dos/folder/folder_watch.h"
#include "platform/dos/names/name_table.h"
#include "platform/dos/result.h"
#include "platform/posix/change_stamp.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

// A host name with the DOS names that it has unless another contests them.
Entry EntryOfHostName(std::string name, bool isDirectory);

// How a folder drive shows its links: not at all, until the monitor's mounts have given it theirs.
using LinkRule = std::atomic<const DriveLinks*>;

class FolderIndex {
 public:
  // `beyondLink`: the folder was reached through a link that is shown as what it points to.
  FolderIndex(const Descriptor& folder, const LinkRule& links, bool beyondLink)
      : folder_(folder), links_(links), beyondLink_(beyondLink) {}

  // Costs one system call while the folder stays as it is, and holds no link: what a link leads to changes
  // with folders elsewhere, which tell this one nothing, so a folder with links is read again each time.
  DosError Refresh();
  // The same, but the entries are also in their fixed order.
  DosError RefreshInOrder();
  // Whether Refresh would find nothing to do, which costs the one system call and changes nothing, so that
  // many may ask at once.
  bool IsCurrent() const;
  const NameTable& Names() const { return names_; }
  // Goes up whenever a name may have come to mean something else.
  uint64_t Edition() const { return edition_; }

 private:
  bool FollowWatch(const ChangeStamp& stamp);
  DosError ReadAfresh(const ChangeStamp& stamp);
  Result<std::vector<Entry>> ReadFolder();
  // DT_UNKNOWN for one that is not listed. Notes a link that is.
  int ListedType(const char* name, int type);

  const Descriptor& folder_;
  const LinkRule& links_;
  bool beyondLink_;
  const DriveLinks* readWith_ = nullptr;
  NameTable names_;
  ChangeStamp stamp_;
  FolderWatch watch_;  // for a large folder that is changing
  bool isInOrder_ = true;
  bool holdsLinks_ = false;
  uint64_t edition_ = 0;
};

}  // namespace kavalon
