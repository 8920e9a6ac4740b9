// How the links in a watched folder are shown, by its mount and by the monitor's own drive over it.
//
// A program that opens a file through a watched drive must pass through the hook, whatever path led there.
// The kernel follows a link by itself, so a link may stay a link only when the kernel's way along it ends
// in a watched drive again. One that leads anywhere else is shown as what it points to, so that each open
// beneath it is the mount's own. One that leads nowhere stays a link, since the kernel finds nothing either.
//
// The way is worked out here step by step, as the kernel would take it, without passing through any of the
// mounts: a step onto a mount point goes on in the folder beneath it. Only the monitor's mounts and its own
// drives show links so. For the scanners a link leads nowhere, through a mount or not.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/posix/file_identity.h"

namespace kavalon {

// What the link of that name in the directory points to; none, with errno set, when it cannot be read.
std::optional<std::string> LinkTarget(int directory, const std::string& name);

// A mount point of one of the watched drives.
struct WatchedPlace {
  // Taken before the mount: where a way comes upon it by names that are not links. `isFolder`: it is
  // mounted over that folder, in place.
  static WatchedPlace Of(const std::filesystem::path& mountPoint, bool isFolder);

  FileIdentity parent;  // the directory that holds it
  std::string name;     // its name in there
  // The folder that the mount shows, or none for a disk image, which holds no links.
  std::shared_ptr<const Descriptor> beneath;
};

enum class LinkShown {
  AS_LINK,    // the kernel follows it, and stays in the watched drives
  AS_TARGET,  // as the file or folder that it points to
  ABSENT,     // neither is safe: the way fails where the kernel's might not, as after forty links
};

struct LinkView {
  LinkShown shown = LinkShown::ABSENT;
  Descriptor target;       // for AS_TARGET: an O_PATH descriptor
  std::string targetName;  // for AS_TARGET: its name where it lies, which is the one the kernel would open
  int error = 0;           // for ABSENT: why
};

// Safe on any thread. Its answers may change whenever a folder on a link's way changes.
class DriveLinks {
 public:
  // `own` is the place of the mount whose links are shown, and is one of `watched`.
  DriveLinks(size_t own, std::vector<WatchedPlace> watched) : own_(own), watched_(std::move(watched)) {}

  // The link of that name in the directory. `beyondLink`: the directory was reached through a link that is
  // shown as its target, where the kernel's ".." is not the folder's own.
  LinkView Show(int directory, const std::string& name, bool beyondLink) const;
  // What the link leads to, where it is shown as that: an O_PATH descriptor. Else none.
  Descriptor ShownTarget(int directory, const std::string& name, bool beyondLink) const {
    LinkView view = Show(directory, name, beyondLink);
    return view.shown == LinkShown::AS_TARGET ? std::move(view.target) : Descriptor();
  }
  // Whether that name in the directory is a mount point of a watched drive. Beyond a link such a name is not
  // shown, so that no call from within a mount ever goes through one of them.
  bool IsMountPoint(int directory, const std::string& name) const {
    size_t index = 0;
    return MountPointAt(directory, name, index) != nullptr;
  }

 private:
  enum class Region;
  struct Position;
  struct Walk;
  struct Arrival;

  // How a link is shown that the walk took to the arrival, from a directory reached beyond a link or not.
  static LinkShown ShownAs(const std::string& linkName, bool beyondLink, const Arrival& arrival,
                           const Walk& walk);
  Arrival Resolve(Position start, const std::string& target, Walk& walk) const;
  Arrival Step(Position& at, const std::string& name, bool isLast, Walk& walk) const;
  bool Up(Position& at) const;
  const WatchedPlace* MountPointAt(int directory, const std::string& name, size_t& index) const;

  size_t own_;
  std::vector<WatchedPlace> watched_;
};

}  // namespace kavalon
