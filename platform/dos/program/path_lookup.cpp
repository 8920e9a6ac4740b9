/*
 * Walks a parsed path down from the volume's root, with a Lookup and an Enter for each directory,
 * and returns the Place it reaches. Locate stops one name short and lets the last name be missing,
 * while LocateEntry insists that it exists. LocateInside enters the last directory too, so its
 * Place carries no name and no entry.
 */
#include "platform/dos/program/path_lookup.h"

namespace kavalon {
namespace {

Result<Place> Descend(Volume& volume, const AbsolutePath& path, size_t depth, NameStyle style) {
  Place place = {.directory = volume.Root(), .directoryPath = {.drive = path.drive}};
  place.directoryPath.names.reserve(depth);
  for (size_t level = 0; level < depth; ++level) {
    const Result<Entry> entry = place.directory->Lookup(path.names[level], style);
    // A directory missing on the way becomes PATH_NOT_FOUND, which leaves FILE_NOT_FOUND to mean
    // the last name. For A\B\C.TXT, a missing B fails here, but a missing C.TXT gives Locate a
    // place without an entry.
    if (!entry && entry.Error() != DosError::FILE_NOT_FOUND) return entry.Error();
    if (!entry || !entry->isDirectory) return DosError::PATH_NOT_FOUND;
    Result<DirectoryPointer> next = place.directory->Enter(*entry);
    if (!next) return next.Error();
    place.directory = std::move(*next);
    place.directoryPath.names.push_back(entry->Name(style));
  }
  return place;
}

}  // namespace

AbsolutePath Place::Path(NameStyle style) const {
  AbsolutePath path = directoryPath;
  if (!name.empty()) path.names.push_back(entry ? entry->Name(style) : name);
  return path;
}

Result<Place> Locate(Volume& volume, const AbsolutePath& path, NameStyle style) {
  if (path.names.empty()) return LocateInside(volume, path, style);
  Result<Place> place = Descend(volume, path, path.names.size() - 1, style);
  if (!place) return place;
  place->name = path.names.back();
  Result<Entry> entry = place->directory->Lookup(place->name, style);
  if (!entry && entry.Error() != DosError::FILE_NOT_FOUND) return entry.Error();
  place->entry = std::move(entry).Optional();
  return place;
}

Result<Place> LocateEntry(Volume& volume, const AbsolutePath& path, NameStyle style) {
  if (path.names.empty()) return DosError::ACCESS_DENIED;
  Result<Place> place = Locate(volume, path, style);
  if (place && !place->entry) return DosError::FILE_NOT_FOUND;
  return place;
}

Result<Place> LocateInside(Volume& volume, const AbsolutePath& path, NameStyle style) {
  return Descend(volume, path, path.names.size(), style);
}

}  // namespace kavalon
