/*
 * Remembers the last few entries that gave up their names, newest first, and finds one again when
 * its name is looked for in the same directory.
 */
#include "platform/dos/program/name_tunnel.h"

#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr size_t MAX_REMEMBERED = 8;
constexpr std::chrono::seconds MEMORY_SPAN(15);

}  // namespace

void NameTunnel::NoteGone(const Place& place) {
  const Result<Entry> heir = place.directory->Lookup(place.entry->Name(style_), style_);
  gone_.push_front(
      {place.directoryPath, *place.entry, heir ? heir->storedName : "", std::chrono::steady_clock::now()});
  if (gone_.size() > MAX_REMEMBERED) gone_.pop_back();
}

std::optional<Entry> NameTunnel::Recall(const Place& place) const {
  const auto oldest = std::chrono::steady_clock::now() - MEMORY_SPAN;
  const std::string wanted = FoldCase(place.name, style_);
  for (const GoneEntry& gone : gone_) {
    if (gone.when < oldest || gone.directory != place.directoryPath ||
        FoldCase(gone.entry.Name(style_), style_) != wanted)
      continue;
    // The name now belongs to an entry other than the heir noted when this one left, so the search
    // stops rather than try older ones.
    if (place.entry && place.entry->storedName != gone.heir) break;
    return gone.entry;
  }
  return std::nullopt;
}

}  // namespace kavalon
