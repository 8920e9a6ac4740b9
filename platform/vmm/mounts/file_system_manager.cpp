#include "platform/vmm/file_system_manager.h"

#include <sys/resource.h>

#include <algorithm>
#include <iostream>

#include "base/dos_path.h"
#include "platform/vmm/mounts/folder_file_system.h"
#include "platform/vmm/mounts/image_file_system.h"

namespace kavalon {
namespace {

using namespace vmm;
namespace fs = std::filesystem;

constexpr char IMAGE_MOUNTS_FOLDER[] = "mnt";

// Every file that any program has open in the folders is open here as well.
void AllowAllDescriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

bool Holds(const DriveMapping& mapping, const fs::path& path) {
  return !mapping.isImage && !mapping.forProgramOnly &&
         *path.lexically_relative(mapping.hostPath).begin() != "..";
}

// A folder inside another drive's, or the same as an earlier drive's, is watched through that one's mount.
bool IsCoveredByAnother(const DriveMapping& mapping, const std::vector<DriveMapping>& all) {
  return std::any_of(all.begin(), all.end(), [&](const DriveMapping& other) {
    return Holds(other, mapping.hostPath) &&
           (other.hostPath != mapping.hostPath || other.drive < mapping.drive);
  });
}

// An ordinary user mounts through a helper that runs as root, and our mounts are closed to that.
bool CanMountAt(const fs::path& folder, const std::vector<DriveMapping>& all) {
  return geteuid() == 0 || std::none_of(all.begin(), all.end(),
                                        [&](const DriveMapping& other) { return Holds(other, folder); });
}

class MountedDrives : public InstalledHook {
 public:
  explicit MountedDrives(FileSystemApiHook hook) : hook_(std::move(hook)) {}
  // An image's mount may lie inside a folder's.
  ~MountedDrives() override {
    while (!mounts_.empty()) mounts_.pop_back();
  }

  const std::vector<HookedDrive>& Drives() const override { return drives_; }

  // Every file system takes hold of what it shows before the first mount can be in the way.
  bool MountAll(Machine& machine, std::string& error) {
    for (const DriveMapping& mapping : machine.Drives()) {
      if (mapping.isImage) {
        PlanImage(machine, mapping);
      } else if (!mapping.forProgramOnly) {
        PlanFolder(machine, mapping);
      }
    }
    std::vector<WatchedPlace> places;
    for (const Plan& plan : planned_)
      places.push_back(WatchedPlace::Of(plan.mountPoint, plan.folder != nullptr));
    for (size_t index = 0; index < planned_.size(); ++index) {
      Plan& plan = planned_[index];
      if (plan.fileSystem) continue;
      const auto links = std::make_shared<const DriveLinks>(index, places);
      plan.fileSystem = std::make_unique<FolderFileSystem>(machine, *plan.folder, hook_, links);
      for (const DriveMapping& mapping : machine.Drives()) {
        if (!mapping.isImage && Holds(*plan.folder, mapping.hostPath))
          machine.ShowLinksOf(mapping.drive, links);
      }
    }
    for (Plan& plan : std::exchange(planned_, {})) {
      std::unique_ptr<Mount> mount = Mount::Create(std::move(plan.fileSystem), plan.mountPoint, error);
      if (!mount) return false;
      mounts_.push_back(std::move(mount));
    }
    return true;
  }

 private:
  struct Plan {
    fs::path mountPoint;
    const DriveMapping* folder = nullptr;  // else an image's, with its file system
    std::unique_ptr<FileSystem> fileSystem;
  };

  void PlanFolder(Machine& machine, const DriveMapping& mapping) {
    drives_.push_back({mapping.drive, mapping.hostPath});
    if (IsCoveredByAnother(mapping, machine.Drives())) return;
    planned_.insert(planned_.begin(), Plan{mapping.hostPath, &mapping});
  }

  void PlanImage(Machine& machine, const DriveMapping& mapping) {
    const std::string letter(1, DriveLetter(mapping.drive));
    const fs::path folder = machine.Folder() / IMAGE_MOUNTS_FOLDER / letter;
    if (!CanMountAt(folder, machine.Drives())) {
      std::cerr << "Drive " << letter << ": is not shown: the machine folder lies in a watched drive.\n";
      return;
    }
    std::error_code leftToTheMount;
    fs::create_directories(folder, leftToTheMount);
    drives_.push_back({mapping.drive, folder});
    planned_.push_back({folder, nullptr, NewImageFileSystem(machine, mapping, hook_)});
  }

  FileSystemApiHook hook_;
  std::vector<HookedDrive> drives_;
  std::vector<Plan> planned_;  // the folders first
  std::vector<std::unique_ptr<Mount>> mounts_;
};

}  // namespace

std::unique_ptr<InstalledHook> InstallFileSystemApiHook(Machine& machine, FileSystemApiHook hook,
                                                        std::string& error) {
  AllowAllDescriptors();
  auto drives = std::make_unique<MountedDrives>(std::move(hook));
  return drives->MountAll(machine, error) ? std::move(drives) : nullptr;
}

}  // namespace kavalon
