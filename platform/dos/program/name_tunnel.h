// Programs save a file by putting a new one in its place, and may know it only by its short name. As in
// Windows 95, a name that is given up and soon taken again brings back the file's other names.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "platform/dos/program/path_lookup.h"

namespace kavalon {

class NameTunnel {
 public:
  explicit NameTunnel(NameStyle style) : style_(style) {}

  // The place's entry has just been deleted or renamed.
  void NoteGone(const Place& place);
  // The entry that has lately left the place, unless a new one has come since.
  std::optional<Entry> Recall(const Place& place) const;

 private:
  struct GoneEntry {
    AbsolutePath directory;
    Entry entry;
    std::string heir;  // the stored name of a namesake that took over its name
    std::chrono::steady_clock::time_point when;
  };

  NameStyle style_;
  std::deque<GoneEntry> gone_;  // the latest first
};

}  // namespace kavalon
