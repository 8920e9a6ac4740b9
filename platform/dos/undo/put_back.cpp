#include "platform/dos/undo/put_back.h"

#include <set>

#include "platform/dos/program/path_lookup.h"

namespace kavalon {

AbsolutePath PathOf(std::string_view text) {
  AbsolutePath path;
  path.Follow(text);
  return path;
}

bool IsGone(DosError error) { return error == DosError::FILE_NOT_FOUND || error == DosError::PATH_NOT_FOUND; }

namespace {

// Opens the file to be written even when it has been made read-only since, as a cure may do at its end.
Result<OpenedFile> OpenToWrite(Directory& directory, const Entry& entry) {
  Result<OpenedFile> opened = directory.Open(entry, FileAccess::READ_WRITE);
  if (opened || opened.Error() != DosError::ACCESS_DENIED) return opened;
  const Result<FileStatus> status = directory.Status(entry);
  if (!status || !(status->attributes & ATTRIBUTE_READ_ONLY)) return opened;
  const FileAttributes attributes = status->attributes & CHANGEABLE_ATTRIBUTES;
  if (const DosError error = directory.SetAttributes(entry, attributes & ~ATTRIBUTE_READ_ONLY); Failed(error))
    return error;
  opened = directory.Open(entry, FileAccess::READ_WRITE);
  const DosError error = directory.SetAttributes(entry, attributes);
  if (opened && Failed(error)) return error;
  return opened;
}

DosError PutBackBytes(Volume& volume, const UndoEntry& entry) {
  const Result<Place> place = LocateEntry(volume, PathOf(entry.path), entry.style);
  if (!place) return IsGone(place.Error()) ? DosError::NONE : place.Error();
  const Result<OpenedFile> opened = OpenToWrite(*place->directory, *place->entry);
  if (!opened) return opened.Error();
  VolumeFile& file = *opened->file;
  const Result<int64_t> size = file.Size();
  if (!size) return size.Error();
  if (*size != entry.length) {
    if (const DosError error = file.Resize(entry.length); Failed(error)) return error;
  }
  if (!entry.bytes.empty()) {
    if (const DosError error = file.WriteAt(entry.offset, entry.bytes); Failed(error)) return error;
  }
  // Only a file's owner may set its time, and the bytes matter more.
  const DosError error = entry.time == 0 ? DosError::NONE : file.SetTime({entry.time});
  return error == DosError::ACCESS_DENIED ? DosError::NONE : error;
}

// A rename that never happened needs no putting back; a file that is under neither name is lost to it.
DosError PutBackName(Volume& volume, const UndoEntry& entry) {
  const Result<Place> moved = LocateEntry(volume, PathOf(entry.newPath), entry.style);
  const Result<Place> former = Locate(volume, PathOf(entry.path), entry.style);
  if (!former) return former.Error();
  if (!moved) return IsGone(moved.Error()) && former->entry ? DosError::NONE : moved.Error();
  if (former->entry) return DosError::ALREADY_EXISTS;
  return moved->directory->Move(*moved->entry, *former->directory, {.storedName = entry.storedName});
}

DosError PutBackAttributes(Volume& volume, const UndoEntry& entry) {
  const Result<Place> place = LocateEntry(volume, PathOf(entry.path), entry.style);
  if (!place) return IsGone(place.Error()) ? DosError::NONE : place.Error();
  return place->directory->SetAttributes(*place->entry, entry.attributes);
}

// Empty: the bytes that were there come back by the entry before.
DosError PutBackRemoved(Volume& volume, const UndoEntry& entry) {
  const Result<Place> place = Locate(volume, PathOf(entry.path), entry.style);
  if (!place) return place.Error();
  if (place->entry) return DosError::NONE;
  const Result<OpenedFile> created = place->directory->Create({.storedName = entry.storedName});
  return created.Error();
}

}  // namespace

DosError PutBackFiles(Volume& volume, std::span<const UndoEntry> entries) {
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    DosError error = DosError::NONE;
    switch (entry->kind) {
      case UndoKind::BYTES: error = PutBackBytes(volume, *entry); break;
      case UndoKind::MOVED: error = PutBackName(volume, *entry); break;
      case UndoKind::REMOVED: error = PutBackRemoved(volume, *entry); break;
      case UndoKind::ATTRIBUTES: error = PutBackAttributes(volume, *entry); break;
      default: break;
    }
    if (Failed(error)) return error;
  }
  return FlushFiles(volume, entries);
}

bool IsThere(Volume& volume, const UndoEntry& entry) {
  return static_cast<bool>(LocateEntry(volume, PathOf(entry.path), entry.style));
}

DosError FlushFiles(Volume& volume, std::span<const UndoEntry> entries) {
  std::set<std::pair<std::string, NameStyle>> paths;
  std::set<std::pair<std::string, NameStyle>> renamed;  // whose directories' names changed
  for (const UndoEntry& entry : entries) {
    if (!entry.IsLogical()) continue;
    paths.emplace(entry.path, entry.style);
    if (!entry.newPath.empty()) paths.emplace(entry.newPath, entry.style);
    if (entry.kind == UndoKind::MOVED || entry.kind == UndoKind::REMOVED) {
      renamed.emplace(entry.path, entry.style);
      if (!entry.newPath.empty()) renamed.emplace(entry.newPath, entry.style);
    }
  }
  for (const auto& [path, style] : renamed) {
    const Result<Place> place = Locate(volume, PathOf(path), style);
    if (!place) {
      if (IsGone(place.Error())) continue;
      return place.Error();
    }
    if (const DosError error = place->directory->Commit(); Failed(error)) return error;
  }
  for (const auto& [path, style] : paths) {
    const Result<Place> place = LocateEntry(volume, PathOf(path), style);
    if (!place) {
      if (IsGone(place.Error())) continue;
      return place.Error();
    }
    const Result<OpenedFile> opened = place->directory->Open(*place->entry, FileAccess::READ);
    if (!opened) return opened.Error();
    if (const DosError error = opened->file->Flush(); Failed(error)) return error;
  }
  return DosError::NONE;
}

}  // namespace kavalon
