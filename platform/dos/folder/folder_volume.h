// A host folder as a drive.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/dos/folder/folder_directory.h"

namespace kavalon {

class FolderVolume : public Volume {
 public:
  // The root's descriptor and the rule for links outlive the volume.
  FolderVolume(const Descriptor& root, bool readOnly, const LinkRule& links);

  DosError Begin(Intent intent) override;
  void End() override {}

  DirectoryPointer Root() override { return root_; }
  Result<EntryIdentity> RootIdentity() override { return root_->Identity({.storedName = "."}); }
  Result<std::string> Label() override { return std::string(); }
  Result<int64_t> FreeBytes() override;

  // Between the names that lead down from the root and the host's path below it. The last need not exist.
  std::optional<std::vector<std::string>> DosNamesOf(const std::filesystem::path& hostPath, NameStyle style);
  // The same as far as what is known of the folders on the way tells it, changing nothing, so that many may
  // ask at once: none when that may be out of date.
  std::optional<std::vector<std::string>> DosNamesAsKnown(const std::filesystem::path& hostPath,
                                                          NameStyle style) const;
  std::optional<std::filesystem::path> HostPathOf(const std::vector<std::string>& names);

 private:
  const Descriptor& rootDescriptor_;
  bool readOnly_;
  FolderContext context_;
  std::shared_ptr<FolderDirectory> root_;
};

}  // namespace kavalon
