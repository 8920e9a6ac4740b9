/*
 * Maps each open file number to the path and lane key of its file, and compares files by either of
 * the two. Forgetting a number wakes those that wait for a file's last close.
 */
#include "monitor/hook/open_file_table.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "base/format.h"
#include "platform/vmm/long_wait.h"
#include "platform/vmm/mounts/served_file.h"

namespace kavalon::ostrel {
namespace {

constexpr std::chrono::seconds LONGEST_CLOSE_DELAY{1};

}  // namespace

OpenFile OpenFile::Of(std::string path, int servedFile) {
  const std::optional<FileIdentity> identity = ServedFile(path, servedFile).Identity();
  // Device 5 and inode 42 give "5:42", the same for every name of the file. Without an identity
  // the path itself is the key, and it is copied here before the path is moved from below.
  std::string laneKey = identity ? Format("%ju:%ju", static_cast<uintmax_t>(identity->device),
                                          static_cast<uintmax_t>(identity->inode))
                                 : path;
  return {std::move(path), std::move(laneKey)};
}

void OpenFileTable::RememberOpenFile(SystemFileNumber sfn, OpenFile file) {
  const std::lock_guard lock(mutex_);
  files_[sfn] = std::move(file);
}

std::optional<OpenFile> OpenFileTable::ForgetOpenFile(SystemFileNumber sfn) {
  const std::lock_guard lock(mutex_);
  auto entry = files_.extract(sfn);
  if (entry.empty()) return std::nullopt;
  closed_.notify_all();
  return std::move(entry.mapped());
}

bool OpenFileTable::IsOpen(const OpenFile& file) const {
  const std::lock_guard lock(mutex_);
  return Holds(file);
}

bool OpenFileTable::AwaitLastClose(const OpenFile& file) const {
  std::unique_lock lock(mutex_);
  if (!Holds(file)) return true;
  // The lock is let go while the long wait is announced, so the file may be closed in between. The
  // wait tests Holds before it sleeps, and so does not miss that close.
  lock.unlock();
  const vmm::LongWait waiting;
  lock.lock();
  return closed_.wait_for(lock, LONGEST_CLOSE_DELAY, [&] { return !Holds(file); });
}

// The caller holds mutex_. The path still matches when another file has taken the name, and the
// lane key when the file was opened by another name.
bool OpenFileTable::Holds(const OpenFile& file) const {
  return std::any_of(files_.begin(), files_.end(), [&](const auto& entry) {
    return entry.second.path == file.path || entry.second.laneKey == file.laneKey;
  });
}

}  // namespace kavalon::ostrel
