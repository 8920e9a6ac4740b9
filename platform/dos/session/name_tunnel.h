// Programs save a file by putting a new one in its place, and may know it only by its short name. As in
// Windows 95, a name that is given up and soon taken again brings back the file's other names.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/dos/names/absolute_path.h"
#include "platform/dos/names/entry.h"

namespace kavalon {

class NameTunnel {
 public:
  void NoteGone(const AbsolutePath& directory, const Entry& entry);
  std::optional<Entry> Recall(const AbsolutePath& directory, std::string_view name, NameStyle style) const;

 private:
  struct GoneEntry {
    AbsolutePath directory;
    Entry entry;
    std::chrono::steady_clock::time_point when;
  };

  std::deque<GoneEntry> gone_;  // the latest first
};

}  // namespace kavalon
