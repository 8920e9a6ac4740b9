#include "monitor/hook/open_file_table.h"

#include <algorithm>

namespace kavalon::ostrel {

void OpenFileTable::RememberOpenFile(SystemFileNumber sfn, std::string path) {
  const std::lock_guard lock(mutex_);
  paths_[sfn] = std::move(path);
}

std::optional<std::string> OpenFileTable::ForgetOpenFile(SystemFileNumber sfn) {
  const std::lock_guard lock(mutex_);
  auto entry = paths_.extract(sfn);
  if (entry.empty()) return std::nullopt;
  return std::move(entry.mapped());
}

bool OpenFileTable::IsOpen(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  return std::any_of(paths_.begin(), paths_.end(), [&](const auto& entry) { return entry.second == path; });
}

}  // namespace kavalon::ostrel
