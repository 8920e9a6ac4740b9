/*
 * Remembers the metadata that regular files had before their first change since an fsync, and sets
 * it back on a simulated power cut. BeforeChange() has to run ahead of the change, Flushed() drops
 * the file's entry, and CutPower() writes back what is left. Entries go by device and inode, so
 * different names and descriptors of one file share one, and a mutex guards them.
 */
#include "tests/support/machine/unflushed_metadata.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>

#include "tests/support/machine/real_calls.h"

namespace kavalon {
namespace {

// Past the stand-ins, which would take these calls for the program's own.
int RealUtimensat(const std::string& path, const timespec* times) {
  static const auto real = Real<int (*)(int, const char*, const timespec*, int)>("utimensat");
  return real(AT_FDCWD, path.c_str(), times, 0);
}

int RealFchmodat(const std::string& path, mode_t mode) {
  static const auto real = Real<int (*)(int, const char*, mode_t, int)>("fchmodat");
  return real(AT_FDCWD, path.c_str(), mode, 0);
}

int RealSetxattr(const std::string& path, const std::string& name, const std::string& value) {
  static const auto real = Real<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
  return real(path.c_str(), name.c_str(), value.data(), value.size(), 0);
}

int RealRemovexattr(const std::string& path, const std::string& name) {
  static const auto real = Real<int (*)(const char*, const char*)>("removexattr");
  return real(path.c_str(), name.c_str());
}

std::optional<std::string> AttributeOf(const std::string& path, const char* name) {
  const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
  if (size < 0) return std::nullopt;
  // The first call only asks for the size. The resize below fits the text if the value has shrunk
  // in between. An empty value comes back as an empty string, distinct from no attribute.
  std::string value(static_cast<size_t>(size), '\0');
  const ssize_t read = getxattr(path.c_str(), name, value.data(), value.size());
  if (read < 0) return std::nullopt;
  value.resize(static_cast<size_t>(read));
  return value;
}

}  // namespace

void UnflushedMetadata::BeforeChange(int folder, const char* path, bool follows, const char* attribute) {
  // The entry needs a descriptor that outlives the caller's, hence the duplicate where no path is
  // given. While it is open the inode cannot be freed, so its number cannot pass to another file.
  Descriptor file(path ? RealOpenat(folder, path, O_PATH | O_CLOEXEC | (follows ? 0 : O_NOFOLLOW))
                       : fcntl(folder, F_DUPFD_CLOEXEC, 0));
  struct stat status {};
  if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  const std::lock_guard lock(mutex_);
  auto [found, isNew] = files_.try_emplace(std::pair(status.st_dev, status.st_ino));
  Kept& kept = found->second;
  // Later changes leave the first record alone: a mode that goes from 0644 to 0600 to 0400 without
  // an fsync goes back to 0644.
  if (isNew) {
    kept = Kept{.file = std::move(file),
                .access = status.st_atim,
                .modification = status.st_mtim,
                .mode = status.st_mode & ALLPERMS};
  }
  // Each attribute is read when it is first about to change. An absent one is stored as no value,
  // which makes CutPower() remove it.
  if (attribute && !kept.attributes.contains(attribute))
    kept.attributes[attribute] = AttributeOf(kept.file.ProcPath(), attribute);
}

void UnflushedMetadata::Flushed(const struct stat& status) {
  const std::lock_guard lock(mutex_);
  files_.erase(std::pair(status.st_dev, status.st_ino));
}

void UnflushedMetadata::CutPower() {
  const std::lock_guard lock(mutex_);
  for (const auto& [key, kept] : files_) {
    const std::string path = kept.file.ProcPath();
    for (const auto& [name, value] : kept.attributes) {
      if (value)
        RealSetxattr(path, name, *value);
      else
        RealRemovexattr(path, name);
    }
    // Comes after the attributes, since setting a user attribute takes write permission, which a
    // kept mode such as 0444 would take away from an ordinary user.
    RealFchmodat(path, kept.mode);
    const std::array<timespec, 2> times = {kept.access, kept.modification};
    RealUtimensat(path, times.data());
  }
}

}  // namespace kavalon
