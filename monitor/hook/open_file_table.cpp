#include "monitor/hook/open_file_table.h"

#include <algorithm>
#include <chrono>

namespace kavalon::ostrel {
namespace {

constexpr std::chrono::seconds LONGEST_CLOSE_DELAY{1};

}  // namespace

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
  return Holds(file.path) || std::any_of(files_.begin(), files_.end(), [&](const auto& entry) {
           return entry.second.laneKey == file.laneKey;
         });
}

bool OpenFileTable::AwaitLastClose(const std::string& path) const {
  std::unique_lock lock(mutex_);
  return closed_.wait_for(lock, LONGEST_CLOSE_DELAY, [&] { return !Holds(path); });
}

bool OpenFileTable::Holds(const std::string& path) const {
  return std::any_of(files_.begin(), files_.end(),
                     [&](const auto& entry) { return entry.second.path == path; });
}

}  // namespace kavalon::ostrel
