/*
 * Keeps a short list of entries whose names were given up, newest first, and looks them up by
 * directory and folded name.
 */
#include "platform/dos/session/name_tunnel.h"

#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr size_t MAX_REMEMBERED = 8;
constexpr std::chrono::seconds MEMORY_SPAN(15);

}  // namespace

void NameTunnel::NoteGone(const AbsolutePath& directory, const Entry& entry) {
  gone_.push_front({directory, entry, std::chrono::steady_clock::now()});
  // A ninth entry pushes out the oldest.
  if (gone_.size() > MAX_REMEMBERED) gone_.pop_back();
}

std::optional<Entry> NameTunnel::Recall(const AbsolutePath& directory, std::string_view name,
                                        NameStyle style) const {
  const auto oldest = std::chrono::steady_clock::now() - MEMORY_SPAN;
  const std::string wanted = FoldCase(name, style);
  for (const GoneEntry& gone : gone_) {
    // Entries past 15 seconds are skipped here, not removed; of several matches the latest wins.
    if (gone.when < oldest || gone.directory != directory) continue;
    if (FoldCase(gone.entry.Name(style), style) == wanted) return gone.entry;
  }
  return std::nullopt;
}

}  // namespace kavalon
