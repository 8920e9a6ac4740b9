// The files of a folder that the kernel knows by number, and the way back from a number to the file.
//
// The kernel keeps every file that it has seen until memory runs short, far more than a process may have
// descriptors. So a node is normally just its names, followed from the root when it is wanted, and holds a
// descriptor only once it has lost its last name, or has been moved beneath the mount while it is open.
// Safe on any thread.
#pragma once

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/dos/folder/drive_links.h"
#include "platform/posix/brief_mutex.h"
#include "platform/posix/change_stamp.h"
#include "platform/posix/descriptor.h"
#include "platform/vmm/mounts/fuse_api.h"

namespace kavalon::vmm {

// An O_PATH descriptor.
using Place = std::shared_ptr<const Descriptor>;

// Functions that return an int return 0 or an errno value. ESTALE makes the kernel look the path up afresh.
// A link is a node of its own when the kernel may follow it, and otherwise the file that it points to.
class NodeTable {
 public:
  // How long the kernel may keep the name and status of a file that is not likely to change. It may still
  // open the file by a name that the file has lost through the mount for that long.
  static constexpr std::chrono::seconds SETTLED_FILE_KEPT{1};

  // The links outlive the table.
  NodeTable(Descriptor root, const DriveLinks& links);

  // Null when the file has been moved or removed beneath the mount.
  Place Reach(fuse_ino_t id, bool* beyondLink = nullptr);
  // What an open of the file by this thread needs, found in one look at the table.
  struct Opening {
    // Opened with the open's flags, never through a link that is not shown as its target. Empty, with errno
    // set, when it cannot be: ESTALE when the file has been moved or removed beneath the mount.
    Descriptor file;
    std::filesystem::path path;  // as PathOf gives it
    // The file's other names that the kernel has looked up, the own name of the file that a link among them
    // is shown as, and those that it has lost through the mount while the kernel may still open it by them.
    std::vector<std::string> otherNames;
  };
  Opening Open(fuse_ino_t id, int flags, pid_t thread);
  // From the root, by the name that this thread has just looked up, else by the one that was used last. A
  // removed file keeps the path that it had.
  std::filesystem::path PathOf(fuse_ino_t id, pid_t thread);
  bool IsAt(fuse_ino_t id, const std::filesystem::path& path);

  // Counts one reference of the kernel's. A link that has just been made is that link, whatever it leads
  // to, since that is what its maker asked for; the next lookup shows it as the rules say.
  int Lookup(fuse_ino_t parent, const char* name, pid_t thread, fuse_entry_param& entry, bool isNew = false);
  // Only of a link that the kernel may follow: for any other, the kernel must look its name up afresh.
  int ReadLink(fuse_ino_t id, pid_t thread, std::string& target);
  // The same for a file that is open, and may have lost that name already.
  int Adopt(fuse_ino_t parent, const char* name, const Descriptor& file, fuse_entry_param& entry);
  void Forget(fuse_ino_t id, uint64_t references);

  int Remove(fuse_ino_t parent, const char* name, int flags);
  int Rename(fuse_ino_t parent, const char* name, fuse_ino_t newParent, const char* newName, unsigned flags);

  // Reached through a link that is shown as what it points to, which may change at any time.
  bool IsBeyondLink(fuse_ino_t id);

  // What the open file's status, taken after the hook, tells of how the kernel may hold what it reads.
  struct Caching {
    // The file has the length and the time of its last change that its last lookup gave.
    bool asLookedUp = false;
    // The kernel may keep the pages of the file that it read through an earlier open: only when the file is
    // still as it was then, and had not changed for a while already, since a change within the same tick of
    // the clock would not show in the time of its last change. From then on the kernel holds what this open
    // reads. Only asked for a reader, of a file that is as looked up.
    bool keepPages = false;
  };
  // `openFile` is the descriptor that serves the open, which must stay open until it is noted closed.
  Caching NoteOpened(fuse_ino_t id, int openFile, const struct stat* status = nullptr, bool isReader = false);
  void NoteClosed(fuse_ino_t id, int openFile);

 private:
  // A file that is deleted and another made may get the same inode, while the kernel still knows the first by
  // its number: the time that a file was made tells the two apart, where the file system keeps one.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t birth = 0;
    bool operator==(const Identity&) const = default;
    bool operator<(const Identity& other) const {
      return std::tie(device, inode, birth) < std::tie(other.device, other.inode, other.birth);
    }
  };

  // What a change of a file's bytes or length changes.
  struct Version {
    off_t size = -1;
    timespec changed{};

    static Version Of(const struct stat& status) { return {status.st_size, status.st_ctim}; }
    bool operator==(const Version& other) const {
      return size == other.size && changed.tv_sec == other.changed.tv_sec &&
             changed.tv_nsec == other.changed.tv_nsec;
    }
  };

  struct Name {
    fuse_ino_t parent = 0;
    std::string text;
    std::string targetName;  // as the last lookup of a link found it; not part of the name

    bool operator==(const Name& other) const { return parent == other.parent && text == other.text; }
  };

  struct LostName {
    std::string text;
    std::chrono::steady_clock::time_point when;
  };

  struct Node {
    Identity identity;
    std::vector<Name> names;  // the one used last is at the back
    Name removedName;
    std::vector<LostName> lostNames;  // within the time that the kernel keeps a name
    Version lookedUp;
    ChangeStamp inPages;  // of the pages that the kernel may hold
    Place held;
    bool beyondLink = false;  // reached through a link that is shown as what it points to
    uint64_t references = 0;
    std::vector<int> openFiles;  // that serve the opens of the file
  };

  // An open names only the node, so the lookup before it must tell which of a file's hard links is meant.
  struct LastLookup {
    pid_t thread = 0;
    Name name;
    fuse_ino_t id = 0;  // of the file that the name led to then
    // What the program asked for, which its open is judged by too when the file has been renamed since.
    std::string asked;
  };
  static constexpr size_t REMEMBERED_THREADS = 1024;

  LastLookup& LastLookupOf(pid_t thread) { return lastLookups_[thread % REMEMBERED_THREADS]; }
  struct Sought {
    Identity identity;
    Place held;
    bool beyondLink = false;
    std::vector<std::filesystem::path> paths;  // from the root, by each of its names, the one used last first
  };
  struct Reached {
    Place place;
    bool beyondLink = false;
  };

  std::optional<Sought> Seek(fuse_ino_t id);
  Sought SoughtOf(const Node& node);
  std::vector<std::string> OtherNamesOf(fuse_ino_t id, const Node& node, pid_t thread);
  Reached ReachNode(fuse_ino_t id);
  Reached ReachThroughOpenFile(fuse_ino_t id);
  // Of the name in the directory, itself if it is a link, or with an empty name of the descriptor's own file.
  // With its status where that is wanted, in the same look: a rename may put another file under the name at
  // any time, and both must be of one file.
  static std::optional<Identity> IdentityAt(int directory, const char* name, struct stat* status = nullptr);
  static std::optional<Identity> IdentityOf(int descriptor) { return IdentityAt(descriptor, ""); }
  static std::optional<Identity> IdentityOf(const Place& place);
  Node* Find(fuse_ino_t id);
  Node* Find(const Place& place);
  Place Follow(const std::filesystem::path& path, Identity expected, bool* beyondLink) const;
  Place ShownTarget(const Place& directory, const char* name, bool beyondLink) const;
  const Name& NameFor(fuse_ino_t id, const Node& node, pid_t thread);
  std::filesystem::path PathOf(const Name& name);
  void Enter(const Name& name, fuse_entry_param& entry, Identity identity, bool beyondLink);
  static void AddName(Node& node, const Name& name);
  static void NoteLost(Node& node, const std::string& name);
  // Without a new name the file has been removed.
  void Move(const Place& file, const Name& from, const std::optional<Name>& to);

  BriefMutex mutex_;
  const DriveLinks& links_;
  Place root_;
  std::unordered_map<fuse_ino_t, Node> nodes_;
  std::map<Identity, fuse_ino_t> ids_;
  std::array<LastLookup, REMEMBERED_THREADS> lastLookups_;
  fuse_ino_t lastId_ = FUSE_ROOT_ID;
};

}  // namespace kavalon::vmm
