#include "platform/vmm/mounts/node_table.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace kavalon::vmm {
namespace {

// Directories that were moved beneath the mount can leave the names that we know in a circle.
constexpr int MAX_DEPTH = 4096;

Place OpenPlace(const Place& directory, const char* name, int flags = 0) {
  Descriptor file(openat(directory->Get(), name, flags | O_PATH | O_NOFOLLOW | O_CLOEXEC));
  return file ? std::make_shared<const Descriptor>(std::move(file)) : nullptr;
}

// The whole path in one call, which fails where a link lies on the way: only the walk a step at a time may
// follow one, and only as it is shown.
Descriptor OpenBeneath(const Place& root, const std::filesystem::path& path, int flags) {
  open_how how{.flags = static_cast<uint64_t>(flags) | O_NOFOLLOW | O_CLOEXEC,
               .resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS};
  return Descriptor(static_cast<int>(syscall(SYS_openat2, root->Get(), path.c_str(), &how, sizeof(how))));
}

int64_t NanosecondsOf(const statx_timestamp& time) {
  return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

timespec TimeOf(const statx_timestamp& time) { return {.tv_sec = time.tv_sec, .tv_nsec = time.tv_nsec}; }

struct stat StatusOf(const struct statx& found) {
  struct stat status {};
  status.st_dev = makedev(found.stx_dev_major, found.stx_dev_minor);
  status.st_ino = found.stx_ino;
  status.st_mode = found.stx_mode;
  status.st_nlink = found.stx_nlink;
  status.st_uid = found.stx_uid;
  status.st_gid = found.stx_gid;
  status.st_rdev = makedev(found.stx_rdev_major, found.stx_rdev_minor);
  status.st_size = static_cast<off_t>(found.stx_size);
  status.st_blksize = found.stx_blksize;
  status.st_blocks = static_cast<blkcnt_t>(found.stx_blocks);
  status.st_atim = TimeOf(found.stx_atime);
  status.st_mtim = TimeOf(found.stx_mtime);
  status.st_ctim = TimeOf(found.stx_ctime);
  return status;
}

}  // namespace

NodeTable::NodeTable(Descriptor root, const DriveLinks& links)
    : links_(links), root_(std::make_shared<const Descriptor>(std::move(root))) {}

std::optional<NodeTable::Identity> NodeTable::IdentityAt(int directory, const char* name,
                                                         struct stat* status) {
  struct statx found {};
  const int flags = AT_SYMLINK_NOFOLLOW | (*name != 0 ? 0 : AT_EMPTY_PATH);
  const unsigned wanted = (status != nullptr ? STATX_BASIC_STATS : STATX_INO) | STATX_BTIME;
  if (statx(directory, name, flags, wanted, &found) != 0) return std::nullopt;
  if (status != nullptr) *status = StatusOf(found);
  const int64_t birth = (found.stx_mask & STATX_BTIME) != 0 ? NanosecondsOf(found.stx_btime) : 0;
  return Identity{makedev(found.stx_dev_major, found.stx_dev_minor), found.stx_ino, birth};
}

std::optional<NodeTable::Identity> NodeTable::IdentityOf(const Place& place) {
  return place ? IdentityOf(place->Get()) : std::nullopt;
}

NodeTable::Node* NodeTable::Find(fuse_ino_t id) {
  const auto found = nodes_.find(id);
  return found == nodes_.end() ? nullptr : &found->second;
}

NodeTable::Node* NodeTable::Find(const Place& place) {
  const std::optional<Identity> identity = IdentityOf(place);
  const auto found = identity ? ids_.find(*identity) : ids_.end();
  return found == ids_.end() ? nullptr : Find(found->second);
}

// What the table knows of a file that is to be reached.
std::optional<NodeTable::Sought> NodeTable::Seek(fuse_ino_t id) {
  const std::lock_guard lock(mutex_);
  const Node* const node = Find(id);
  return node != nullptr ? std::optional(SoughtOf(*node)) : std::nullopt;
}

NodeTable::Sought NodeTable::SoughtOf(const Node& node) {
  Sought sought{.identity = node.identity, .held = node.held, .beyondLink = node.beyondLink};
  if (!node.held) {
    for (auto name = node.names.rbegin(); name != node.names.rend(); ++name)
      sought.paths.push_back(PathOf(*name));
  }
  return sought;
}

// The walks from the root are made outside the table's lock, so that programs that open files side by side
// are not served one at a time.
NodeTable::Reached NodeTable::ReachNode(fuse_ino_t id) {
  if (id == FUSE_ROOT_ID) return {.place = root_};
  std::optional<Sought> sought = Seek(id);
  if (!sought) return {};
  if (sought->held) return {.place = sought->held, .beyondLink = sought->beyondLink};
  Reached reached;
  for (const std::filesystem::path& path : sought->paths) {
    reached.place = Follow(path, sought->identity, &reached.beyondLink);
    if (reached.place) return reached;
  }
  return ReachThroughOpenFile(id);
}

// A file that is open may have been moved beneath the mount since. Its open descriptors still reach it, and
// the first that is needed is held from then on. They stay open while they are in the table.
NodeTable::Reached NodeTable::ReachThroughOpenFile(fuse_ino_t id) {
  const std::lock_guard lock(mutex_);
  Node* const node = Find(id);
  if (node == nullptr || node->openFiles.empty()) return {};
  if (!node->held) {
    Descriptor file(
        open(("/proc/self/fd/" + std::to_string(node->openFiles.front())).c_str(), O_PATH | O_CLOEXEC));
    if (!file || IdentityOf(file.Get()) != node->identity) return {};
    node->held = std::make_shared<const Descriptor>(std::move(file));
  }
  return {.place = node->held, .beyondLink = node->beyondLink};
}

Place NodeTable::Reach(fuse_ino_t id, bool* beyondLink) {
  Reached reached = ReachNode(id);
  if (beyondLink != nullptr) *beyondLink = reached.beyondLink;
  return std::move(reached.place);
}

// A reader opens the file by one of its names where no link lies on the way, which costs neither a walk
// through the process's own descriptors nor a place of its own. The name may lead to another file by then,
// which is left at once. A file that has become a pipe meanwhile must not hold the open up.
NodeTable::Opening NodeTable::Open(fuse_ino_t id, int flags, pid_t thread) {
  Opening opening;
  std::optional<Sought> sought;
  {
    const std::lock_guard lock(mutex_);
    if (const Node* const node = Find(id)) {
      opening.path = PathOf(NameFor(id, *node, thread));
      opening.otherNames = OtherNamesOf(id, *node, thread);
      if ((flags & O_ACCMODE) == O_RDONLY) sought = SoughtOf(*node);
    }
  }
  for (const std::filesystem::path& path : sought ? sought->paths : std::vector<std::filesystem::path>()) {
    opening.file = OpenBeneath(root_, path, flags | O_NONBLOCK | O_NOCTTY);
    if (opening.file && IdentityOf(opening.file.Get()) == sought->identity &&
        fcntl(opening.file.Get(), F_SETFL, flags) == 0) {
      return opening;
    }
  }
  const Place place = Reach(id);
  if (!place) {
    opening.file = Descriptor();
    errno = ESTALE;
    return opening;
  }
  opening.file = Descriptor(open(place->ProcPath().c_str(), flags | O_CLOEXEC));
  return opening;
}

// A step at a time, so that no link is followed unless it is shown as what it points to, and no path is too
// long. A link fails to open as a folder, or is not the file that was expected.
Place NodeTable::Follow(const std::filesystem::path& path, Identity expected, bool* beyondLink) const {
  if (!path.empty()) {
    Descriptor file = OpenBeneath(root_, path, O_PATH);
    if (file && IdentityOf(file.Get()) == expected) {
      if (beyondLink != nullptr) *beyondLink = false;
      return std::make_shared<const Descriptor>(std::move(file));
    }
    // Where nothing lies at a name before any link, the walk finds nothing either.
    if (!file && errno == ENOENT) return nullptr;
  }
  Place place = root_;
  bool throughLink = false;
  const auto isExpected = [&](const Place& candidate) { return IdentityOf(candidate) == expected; };
  bool arrived = path.empty() && isExpected(root_);
  for (auto step = path.begin(); place && step != path.end(); ++step) {
    const bool isLast = std::next(step) == path.end();
    if (throughLink && links_.IsMountPoint(place->Get(), *step)) return nullptr;
    Place next = OpenPlace(place, step->c_str(), isLast ? 0 : O_DIRECTORY);
    if (isLast && next) arrived = isExpected(next);
    if (next ? isLast && !arrived : errno == ENOTDIR) {
      if (Place target = ShownTarget(place, step->c_str(), throughLink)) {
        next = std::move(target);
        throughLink = true;
        if (isLast) arrived = isExpected(next);
      }
    }
    place = std::move(next);
  }
  if (!arrived) return nullptr;
  if (beyondLink != nullptr) *beyondLink = throughLink;
  return place;
}

Place NodeTable::ShownTarget(const Place& directory, const char* name, bool beyondLink) const {
  Descriptor target = links_.ShownTarget(directory->Get(), name, beyondLink);
  return target ? std::make_shared<const Descriptor>(std::move(target)) : nullptr;
}

std::filesystem::path NodeTable::PathOf(const Name& name) {
  std::string path = name.text;
  const Node* directory = Find(name.parent);
  for (int depth = 0; directory != nullptr && !directory->names.empty() && depth < MAX_DEPTH; ++depth) {
    path.insert(0, directory->names.back().text + '/');
    directory = Find(directory->names.back().parent);
  }
  return path;
}

// The name that the program has just looked up is the one that its open is judged by, even when another file
// has taken that name since: a file that was a program by that name must not pass by another that it has.
const NodeTable::Name& NodeTable::NameFor(fuse_ino_t id, const Node& node, pid_t thread) {
  const LastLookup& last = LastLookupOf(thread);
  if (last.thread == thread && last.id == id) return last.name;
  if (node.names.empty()) return node.removedName;
  const bool isThisFile =
      last.thread == thread && std::find(node.names.begin(), node.names.end(), last.name) != node.names.end();
  return isThisFile ? last.name : node.names.back();
}

std::filesystem::path NodeTable::PathOf(fuse_ino_t id, pid_t thread) {
  const std::lock_guard lock(mutex_);
  const Node* const node = Find(id);
  return node != nullptr ? PathOf(NameFor(id, *node, thread)) : std::filesystem::path();
}

std::vector<std::string> NodeTable::OtherNamesOf(fuse_ino_t id, const Node& node, pid_t thread) {
  std::vector<std::string> others;
  const Name& used = NameFor(id, node, thread);
  for (const Name& name : node.names) {
    if (!(name == used)) others.push_back(name.text);
    if (!name.targetName.empty()) others.push_back(name.targetName);
  }
  // A program that asked for a program's name must not be served the file unscanned because another
  // renamed it between the lookup and the open.
  const LastLookup& last = LastLookupOf(thread);
  if (last.thread == thread && last.id == id && last.asked != used.text) others.push_back(last.asked);
  // Nor because another's lookup left the name with the kernel, which may have found the file by it just
  // before it was lost.
  const auto now = std::chrono::steady_clock::now();
  for (const LostName& lost : node.lostNames) {
    if (now - lost.when <= SETTLED_FILE_KEPT) others.push_back(lost.text);
  }
  return others;
}

bool NodeTable::IsAt(fuse_ino_t id, const std::filesystem::path& path) {
  std::optional<Identity> identity;
  {
    const std::lock_guard lock(mutex_);
    if (const Node* const node = Find(id)) identity = node->identity;
  }
  return identity && Follow(path, *identity, nullptr);
}

int NodeTable::Lookup(fuse_ino_t parent, const char* name, pid_t thread, fuse_entry_param& entry,
                      bool isNew) {
  bool beyondLink = false;
  const Place directory = Reach(parent, &beyondLink);
  if (!directory) return ESTALE;
  if (beyondLink && links_.IsMountPoint(directory->Get(), name)) return ENOENT;
  std::optional<Identity> identity = IdentityAt(directory->Get(), name, &entry.attr);
  if (!identity) return errno;
  Name looked{parent, name};
  if (S_ISLNK(entry.attr.st_mode) && !isNew) {
    LinkView view = links_.Show(directory->Get(), name, beyondLink);
    if (view.shown == LinkShown::ABSENT) return view.error;
    if (view.shown == LinkShown::AS_TARGET) {
      identity = IdentityAt(view.target.Get(), "", &entry.attr);
      if (!identity) return errno;
      beyondLink = true;
      looked.targetName = std::move(view.targetName);
    }
  }
  const std::lock_guard lock(mutex_);
  Enter(looked, entry, *identity, beyondLink);
  LastLookupOf(thread) = {thread, looked, entry.ino, name};
  return 0;
}

int NodeTable::ReadLink(fuse_ino_t id, pid_t thread, std::string& target) {
  Name name;
  Identity identity;
  {
    const std::lock_guard lock(mutex_);
    const Node* const node = Find(id);
    if (node == nullptr || node->names.empty()) return ESTALE;
    name = NameFor(id, *node, thread);
    identity = node->identity;
  }
  bool beyondLink = false;
  const Place directory = Reach(name.parent, &beyondLink);
  if (!directory || IdentityAt(directory->Get(), name.text.c_str()) != identity ||
      links_.Show(directory->Get(), name.text, beyondLink).shown != LinkShown::AS_LINK) {
    return ESTALE;
  }
  std::optional<std::string> read = LinkTarget(directory->Get(), name.text);
  if (!read) return errno;
  target = std::move(*read);
  return 0;
}

int NodeTable::Adopt(fuse_ino_t parent, const char* name, const Descriptor& file, fuse_entry_param& entry) {
  const std::optional<Identity> identity = IdentityAt(file.Get(), "", &entry.attr);
  if (!identity) return errno;
  const std::lock_guard lock(mutex_);
  Enter({parent, name}, entry, *identity, false);
  return 0;
}

void NodeTable::Enter(const Name& name, fuse_entry_param& entry, Identity identity, bool beyondLink) {
  const auto [known, isNew] = ids_.try_emplace(identity, lastId_ + 1);
  if (isNew) ++lastId_;
  entry.ino = known->second;

  Node& node = nodes_[entry.ino];
  node.identity = identity;
  node.lookedUp = Version::Of(entry.attr);
  node.beyondLink = beyondLink;
  ++node.references;
  AddName(node, name);
}

void NodeTable::AddName(Node& node, const Name& name) {
  std::erase(node.names, name);
  node.names.push_back(name);
  if (node.openFiles.empty()) node.held = nullptr;
}

void NodeTable::Forget(fuse_ino_t id, uint64_t references) {
  const std::lock_guard lock(mutex_);
  Node* const node = Find(id);
  if (node == nullptr || (node->references -= references) > 0) return;
  ids_.erase(node->identity);
  nodes_.erase(id);
}

void NodeTable::NoteLost(Node& node, const std::string& name) {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(node.lostNames, [&](const LostName& lost) {
    return lost.text == name || now - lost.when > SETTLED_FILE_KEPT;
  });
  node.lostNames.push_back({name, now});
}

void NodeTable::Move(const Place& file, const Name& from, const std::optional<Name>& to) {
  Node* const node = Find(file);
  if (node == nullptr) return;
  std::erase(node->names, from);
  NoteLost(*node, from.text);
  if (to) AddName(*node, *to);
  // The lookups that found the file by its old name follow it, and only a name that passed to another file
  // stays with the lookups that found this one by it.
  if (to) {
    const fuse_ino_t id = ids_.at(node->identity);
    for (LastLookup& last : lastLookups_) {
      if (last.id == id && last.name == from) last.name = *to;
    }
  }
  if (node->names.empty()) {
    node->removedName = from;
    node->held = file;
  }
}

int NodeTable::Remove(fuse_ino_t parent, const char* name, int flags) {
  const Place directory = Reach(parent);
  if (!directory) return ESTALE;
  const std::lock_guard lock(mutex_);
  const Place file = OpenPlace(directory, name);
  // A link that is shown as the folder that it points to goes as an empty folder would, and only the link.
  struct stat status {};
  if ((flags & AT_REMOVEDIR) != 0 && file && fstat(file->Get(), &status) == 0 && S_ISLNK(status.st_mode)) {
    flags = 0;
  }
  if (unlinkat(directory->Get(), name, flags) != 0) return errno;
  Move(file, {parent, name}, std::nullopt);
  return 0;
}

int NodeTable::Rename(fuse_ino_t parent, const char* name, fuse_ino_t newParent, const char* newName,
                      unsigned flags) {
  const Place directory = Reach(parent);
  const Place newDirectory = Reach(newParent);
  if (!directory || !newDirectory) return ESTALE;
  const std::lock_guard lock(mutex_);
  const Place file = OpenPlace(directory, name);
  const Place displaced = OpenPlace(newDirectory, newName);
  if (renameat2(directory->Get(), name, newDirectory->Get(), newName, flags) != 0) return errno;

  const Name from{parent, name};
  const Name to{newParent, newName};
  Move(displaced, to, (flags & RENAME_EXCHANGE) != 0 ? std::optional(from) : std::nullopt);
  Move(file, from, to);
  return 0;
}

bool NodeTable::IsBeyondLink(fuse_ino_t id) {
  const std::lock_guard lock(mutex_);
  const Node* const node = Find(id);
  return node == nullptr || node->beyondLink;
}

NodeTable::Caching NodeTable::NoteOpened(fuse_ino_t id, int openFile, const struct stat* status,
                                         bool isReader) {
  const std::optional<ChangeStamp> now =
      status != nullptr ? std::optional(ChangeStamp(*status)) : std::nullopt;
  const std::lock_guard lock(mutex_);
  Node* const node = Find(id);
  if (node == nullptr) return {};
  node->openFiles.push_back(openFile);
  Caching caching{.asLookedUp = status != nullptr && node->lookedUp == Version::Of(*status)};
  if (caching.asLookedUp && isReader) {
    caching.keepPages = node->inPages.VouchesFor(*now);
    if (!caching.keepPages) node->inPages = *now;
  }
  return caching;
}

// The place that was held is let go outside the lock.
void NodeTable::NoteClosed(fuse_ino_t id, int openFile) {
  Place released;
  const std::lock_guard lock(mutex_);
  Node* const node = Find(id);
  if (node == nullptr) return;
  const auto found = std::find(node->openFiles.begin(), node->openFiles.end(), openFile);
  if (found != node->openFiles.end()) node->openFiles.erase(found);
  if (node->openFiles.empty() && !node->names.empty()) released = std::move(node->held);
}

}  // namespace kavalon::vmm
