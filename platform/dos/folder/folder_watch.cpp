/*
 * Collects the names of created, deleted and moved entries from an inotify descriptor that never
 * blocks, and gives none when the list may have gaps.
 */
#include "platform/dos/folder/folder_watch.h"

#include <sys/inotify.h>

#include <array>

namespace kavalon {

FolderWatch::FolderWatch(const Descriptor& folder) : events_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (events_ &&
      inotify_add_watch(events_.Get(), folder.ProcPath().c_str(), IN_CREATE | IN_DELETE | IN_MOVE) < 0) {
    events_ = Descriptor();
  }
}

std::optional<std::set<std::string>> FolderWatch::TakeChangedNames() {
  if (!events_) return std::nullopt;
  std::set<std::string> names;
  bool isComplete = true;
  alignas(inotify_event) std::array<char, 4096> buffer;
  // Reads until the queue is empty, even after a gap, so that the next call starts with new events
  // only.
  for (ssize_t length = 0; (length = read(events_.Get(), buffer.data(), buffer.size())) > 0;) {
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
      // An event without a name says that others were lost, or that the watch has ended.
      if (event->len == 0) isComplete = false;
      // The name is padded with zero bytes. The set takes it up to the first one, but the step to
      // the next event must count them all.
      if (event->len > 0) names.insert(event->name);
      offset += sizeof(inotify_event) + event->len;
    }
  }
  if (!isComplete) return std::nullopt;
  return names;
}

}  // namespace kavalon
