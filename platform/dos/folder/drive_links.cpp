#include "platform/dos/folder/drive_links.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "base/text.h"

namespace kavalon {
namespace {

// As many as the kernel follows on the way to one file.
constexpr int MOST_LINKS = 40;

using Held = std::shared_ptr<const Descriptor>;

Held Hold(int descriptor) {
  return descriptor >= 0 ? std::make_shared<const Descriptor>(descriptor) : nullptr;
}

std::optional<FileIdentity> IdentityOf(const Held& file) {
  struct stat status {};
  if (!file || fstat(file->Get(), &status) != 0) return std::nullopt;
  return FileIdentity::Of(status);
}

std::vector<std::string> StepsOf(const std::string& path) {
  std::vector<std::string> steps;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    std::string step = path.substr(start, end - start);
    if (!step.empty() && step != ".") steps.push_back(std::move(step));
    start = end + 1;
  }
  return steps;
}

}  // namespace

std::optional<std::string> LinkTarget(int directory, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(directory, name.c_str(), target.data(), target.size());
  if (length < 0) return std::nullopt;
  target.resize(length);
  return target;
}

WatchedPlace WatchedPlace::Of(const std::filesystem::path& mountPoint, bool isFolder) {
  std::error_code unknown;
  const std::filesystem::path point = std::filesystem::weakly_canonical(mountPoint, unknown);
  WatchedPlace place{.name = point.filename()};
  struct stat parent {};
  if (stat(point.parent_path().c_str(), &parent) == 0) place.parent = FileIdentity::Of(parent);
  if (isFolder) place.beneath = Hold(open(point.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return place;
}

enum class DriveLinks::Region { OWN_DRIVE, OTHER_DRIVE, OUTSIDE };

struct DriveLinks::Position {
  Held directory;
  Region region = Region::OUTSIDE;
  size_t drive = 0;  // in a drive, which of the watched places
  bool beyondLink = false;
};

struct DriveLinks::Walk {
  int& linksLeft;
  // Every link on the way so far is one that the kernel follows too, so that it takes this very way.
  bool asKernel = true;
  // The name under which the kernel opens what the way ends at, and whether that is a folder.
  std::string lastName;
  bool endsInFolder = false;
};

struct DriveLinks::Arrival {
  int error = 0;
  Position at;           // its directory is the file or folder arrived at
  bool inImage = false;  // somewhere in a disk image, which cannot be looked into from here
};

namespace {

// The kernel opens a file that a link leads to under the file's own name, and the hook judges an open by
// the name's extension. So a link to a file of another extension, such as GAME.COM to GAME.BIN, must carry
// its own name to the hook: the program runs it as what the link's name says.
bool KeepsKind(const std::string& linkName, const std::string& lastName, bool endsInFolder) {
  return endsInFolder || EqualsIgnoringCase(std::filesystem::path(linkName).extension().string(),
                                            std::filesystem::path(lastName).extension().string());
}

}  // namespace

// A link that leads nowhere stays one, where the kernel finds nothing either. Any other failure, such as too
// many links, a way that goes on from inside an image or a shortage of descriptors, is where this walk gives
// up, and the kernel might not.
LinkShown DriveLinks::ShownAs(const std::string& linkName, bool beyondLink, const Arrival& arrival,
                              const Walk& walk) {
  const bool kernelStays = !beyondLink && walk.asKernel;
  if (arrival.error != 0) {
    const bool leadsNowhere = arrival.error == ENOENT || arrival.error == ENOTDIR || arrival.error == EACCES;
    return kernelStays && leadsNowhere ? LinkShown::AS_LINK : LinkShown::ABSENT;
  }
  const bool inDrive = arrival.inImage || arrival.at.region != Region::OUTSIDE;
  if (kernelStays && inDrive && KeepsKind(linkName, walk.lastName, walk.endsInFolder))
    return LinkShown::AS_LINK;
  return arrival.at.directory ? LinkShown::AS_TARGET : LinkShown::ABSENT;
}

LinkView DriveLinks::Show(int directory, const std::string& name, bool beyondLink) const {
  const std::optional<std::string> target = LinkTarget(directory, name);
  if (!target) return {.error = errno};
  int linksLeft = MOST_LINKS - 1;
  Walk walk{linksLeft};
  const Position start{Hold(fcntl(directory, F_DUPFD_CLOEXEC, 0)),
                       beyondLink ? Region::OUTSIDE : Region::OWN_DRIVE, own_, beyondLink};
  const Arrival arrival = Resolve(start, *target, walk);
  const LinkShown shown = ShownAs(name, beyondLink, arrival, walk);
  if (shown == LinkShown::AS_TARGET) {
    return {.shown = shown,
            .target = Descriptor(fcntl(arrival.at.directory->Get(), F_DUPFD_CLOEXEC, 0)),
            .targetName = std::move(walk.lastName)};
  }
  return {.shown = shown, .error = arrival.error != 0 ? arrival.error : ENOENT};
}

DriveLinks::Arrival DriveLinks::Resolve(Position start, const std::string& target, Walk& walk) const {
  if (target.empty()) return {.error = ENOENT};
  Position at = std::move(start);
  if (target.front() == '/') at = {Hold(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC))};
  if (!at.directory) return {.error = errno};
  const std::vector<std::string> steps = StepsOf(target);
  for (size_t step = 0; step < steps.size(); ++step) {
    const bool isLast = step + 1 == steps.size();
    if (steps[step] == "..") {
      if (!Up(at)) return {.error = errno};
      walk.endsInFolder = true;
      continue;
    }
    Arrival arrival = Step(at, steps[step], isLast, walk);
    // What lies further in an image is for its own mount to find, as long as the way stays in there.
    if (arrival.error != 0 || isLast ||
        (arrival.inImage && std::find(steps.begin() + step, steps.end(), "..") == steps.end())) {
      // An image holds no links, so its own mount opens the last name of the way.
      if (arrival.inImage && !isLast) {
        walk.lastName = steps.back();
        walk.endsInFolder = false;
      }
      return arrival;
    }
    if (arrival.inImage) return {.error = EXDEV};
    at = std::move(arrival.at);
  }
  return {.at = std::move(at)};
}

DriveLinks::Arrival DriveLinks::Step(Position& at, const std::string& name, bool isLast, Walk& walk) const {
  size_t drive = 0;
  if (const WatchedPlace* place = MountPointAt(at.directory->Get(), name, drive)) {
    const Region region = drive == own_ ? Region::OWN_DRIVE : Region::OTHER_DRIVE;
    walk.lastName = name;
    walk.endsInFolder = true;
    if (!place->beneath) return {.at = {nullptr, region, drive}, .inImage = true};
    return {.at = {place->beneath, region, drive}};
  }
  struct stat status {};
  if (fstatat(at.directory->Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {.error = errno};
  if (!S_ISLNK(status.st_mode)) {
    if (!isLast && !S_ISDIR(status.st_mode)) return {.error = ENOTDIR};
    Held object = Hold(openat(at.directory->Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!object) return {.error = errno};
    walk.lastName = name;
    walk.endsInFolder = S_ISDIR(status.st_mode);
    return {.at = {std::move(object), at.region, at.drive, at.beyondLink}};
  }

  const std::optional<std::string> target = LinkTarget(at.directory->Get(), name);
  if (!target) return {.error = errno};
  if (walk.linksLeft-- <= 0) return {.error = ELOOP};
  if (at.region == Region::OUTSIDE) return Resolve(at, *target, walk);
  // Another drive's mount shows its links by its own lights.
  if (at.region == Region::OTHER_DRIVE) {
    walk.asKernel = false;
    return Resolve(at, *target, walk);
  }
  // One of this drive's: the kernel follows it only if it is shown as a link.
  Walk inner{walk.linksLeft};
  Arrival arrival = Resolve(at, *target, inner);
  const LinkShown shown = ShownAs(name, at.beyondLink, arrival, inner);
  walk.lastName = std::move(inner.lastName);
  walk.endsInFolder = inner.endsInFolder;
  if (shown == LinkShown::AS_LINK) {
    walk.asKernel = walk.asKernel && inner.asKernel;
    return arrival;
  }
  walk.asKernel = false;
  if (shown == LinkShown::ABSENT) return {.error = arrival.error != 0 ? arrival.error : ENOENT};
  arrival.at.beyondLink = true;
  return arrival;
}

// Out of a drive's root, the kernel goes to the folder that holds the mount point, which is the one that
// holds the folder beneath.
bool DriveLinks::Up(Position& at) const {
  Held parent = Hold(openat(at.directory->Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return false;
  if (at.region != Region::OUTSIDE && IdentityOf(at.directory) == IdentityOf(watched_[at.drive].beneath)) {
    at.region = Region::OUTSIDE;
  }
  at.directory = std::move(parent);
  return true;
}

const WatchedPlace* DriveLinks::MountPointAt(int directory, const std::string& name, size_t& index) const {
  std::optional<FileIdentity> identity;
  for (index = 0; index < watched_.size(); ++index) {
    const WatchedPlace& place = watched_[index];
    if (place.name != name) continue;
    struct stat status {};
    if (!identity && fstat(directory, &status) == 0) identity = FileIdentity::Of(status);
    if (identity == place.parent) return &place;
  }
  return nullptr;
}

}  // namespace kavalon
