#include "platform/vmm/file_system_manager.h"

#include <sys/resource.h>

#include <algorithm>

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

// A folder inside another drive's, or the same as an earlier drive's, is watched through that one's mount.
bool IsCoveredByAnother(const DriveMapping& mapping, const std::vector<DriveMapping>& all) {
  return std::any_of(all.begin(), all.end(), [&](const DriveMapping& other) {
    if (other.isImage || other.forProgramOnly) return false;
    if (other.hostPath == mapping.hostPath) return other.drive < mapping.drive;
    const fs::path way = mapping.hostPath.lexically_relative(other.hostPath);
    return *way.begin() != "..";
  });
}

class MountedDrives : public InstalledHook {
 public:
  explicit MountedDrives(FileSystemApiHook hook) : hook_(std::move(hook)) {}
  // An image's mount may lie inside a folder's.
  ~MountedDrives() override {
    while (!mounts_.empty()) mounts_.pop_back();
  }

  const std::vector<HookedDrive>& Drives() const override { return drives_; }

  bool MountAll(Machine& machine, std::string& error) {
    std::vector<std::pair<std::unique_ptr<FileSystem>, fs::path>> planned;
    for (const DriveMapping& mapping : machine.Drives()) {
      if (mapping.forProgramOnly) continue;
      if (mapping.isImage) {
        const fs::path folder =
            machine.Folder() / IMAGE_MOUNTS_FOLDER / std::string(1, DriveLetter(mapping.drive));
        std::error_code leftToTheMount;
        fs::create_directories(folder, leftToTheMount);
        planned.emplace_back(NewImageFileSystem(machine, mapping, hook_), folder);
        drives_.push_back({mapping.drive, folder});
        continue;
      }
      if (!IsCoveredByAnother(mapping, machine.Drives())) {
        planned.emplace(planned.begin(), std::make_unique<FolderFileSystem>(machine, mapping, hook_),
                        mapping.hostPath);
      }
      drives_.push_back({mapping.drive, mapping.hostPath});
    }
    for (auto& [fileSystem, folder] : planned) {
      std::unique_ptr<Mount> mount = Mount::Create(std::move(fileSystem), folder, error);
      if (!mount) return false;
      mounts_.push_back(std::move(mount));
    }
    return true;
  }

 private:
  FileSystemApiHook hook_;
  std::vector<HookedDrive> drives_;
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
