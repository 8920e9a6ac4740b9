// The names that come and go in a host folder, as the kernel reports them.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/posix/descriptor.h"

namespace kavalon {

class FolderWatch {
 public:
  FolderWatch() = default;
  // The host may have no watch to spare.
  explicit FolderWatch(const Descriptor& folder);

  bool IsWatching() const { return static_cast<bool>(events_); }
  // Those since the last call. None when that is not known.
  std::optional<std::set<std::string>> TakeChangedNames();

 private:
  Descriptor events_;
};

}  // namespace kavalon
