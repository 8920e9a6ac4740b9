#include "platform/dos/undo/put_back.h"

#include <algorithm>
#include <set>
#include <vector>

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

// The refusal of a name that leads to another file than the one that the change changed.
constexpr DosError NOT_ITS_FILE = DosError::ACCESS_DENIED;

const ChangedFile* Known(const ChangedFiles& changed, const std::string& path) {
  const auto found = changed.find(path);
  return found == changed.end() || (!found->second.held && !found->second.identity) ? nullptr
                                                                                    : &found->second;
}

// Whether the file under the name is the one that the change changed; any is, where nothing is known of it.
DosError IsOwn(const ChangedFile* known, Directory& directory, const Entry& entry) {
  if (!known) return DosError::NONE;
  const Result<EntryIdentity> identity = directory.Identity(entry);
  if (!identity) return identity.Error();
  const bool isOwn = known->held ? known->held->HostFile() == identity->hostFile
                                 : HostFileIdentity{identity->hostFile.device, identity->hostFile.inode,
                                                    identity->hostBirth} == *known->identity;
  return isOwn ? DosError::NONE : NOT_ITS_FILE;
}

// Through the change's own descriptor where it holds one, else by its name once that leads to it.
Result<std::unique_ptr<VolumeFile>> OpenChanged(Volume& volume, const UndoEntry& entry,
                                                const ChangedFile* known) {
  if (known && known->held) return known->held->Reopen(FileAccess::READ_WRITE);
  const Result<Place> place = LocateEntry(volume, PathOf(entry.path), entry.style);
  if (!place) return place.Error();
  if (const DosError error = IsOwn(known, *place->directory, *place->entry); Failed(error)) return error;
  Result<OpenedFile> opened = OpenToWrite(*place->directory, *place->entry);
  if (!opened) return opened.Error();
  return std::move(opened->file);
}

DosError PutBackBytes(Volume& volume, const UndoEntry& entry, const ChangedFile* known) {
  const Result<std::unique_ptr<VolumeFile>> opened = OpenChanged(volume, entry, known);
  if (!opened) return IsGone(opened.Error()) && !known ? DosError::NONE : opened.Error();
  VolumeFile& file = **opened;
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
DosError PutBackName(Volume& volume, const UndoEntry& entry, const ChangedFile* known) {
  const Result<Place> moved = LocateEntry(volume, PathOf(entry.newPath), entry.style);
  const Result<Place> former = Locate(volume, PathOf(entry.path), entry.style);
  if (!former) return former.Error();
  if (!moved) {
    return IsGone(moved.Error()) && former->entry ? IsOwn(known, *former->directory, *former->entry)
                                                  : moved.Error();
  }
  if (former->entry) return DosError::ALREADY_EXISTS;
  if (const DosError error = IsOwn(known, *moved->directory, *moved->entry); Failed(error)) return error;
  return moved->directory->Move(*moved->entry, *former->directory, {.storedName = entry.storedName});
}

DosError PutBackAttributes(Volume& volume, const UndoEntry& entry, const ChangedFile* known) {
  const Result<Place> place = LocateEntry(volume, PathOf(entry.path), entry.style);
  if (!place) return IsGone(place.Error()) && !known ? DosError::NONE : place.Error();
  if (const DosError error = IsOwn(known, *place->directory, *place->entry); Failed(error)) return error;
  return place->directory->SetAttributes(*place->entry, entry.attributes);
}

// Empty: the bytes that were there come back by the entry before, into the file made here, which is the
// change's from now on.
DosError PutBackRemoved(Volume& volume, const UndoEntry& entry, ChangedFiles& changed,
                        std::vector<std::unique_ptr<VolumeFile>>& made, const NoteMade& noteMade) {
  const Result<Place> place = Locate(volume, PathOf(entry.path), entry.style);
  if (!place) return place.Error();
  // Never deleted, if it is the change's own.
  if (place->entry) return IsOwn(Known(changed, entry.path), *place->directory, *place->entry);
  Result<OpenedFile> created = place->directory->Create({.storedName = entry.storedName});
  if (!created) return created.Error();
  const std::optional<FileIdentity> host = created->file->HostFile();
  if (host && noteMade) {
    const DosError error =
        noteMade({.kind = UndoKind::BEGIN,
                  .style = entry.style,
                  .path = entry.path,
                  .identity = HostFileIdentity{host->device, host->inode, created->file->HostBirth()}});
    if (Failed(error)) return error;
  }
  if (const auto known = changed.find(entry.path); known != changed.end() && created->file->HostFile()) {
    known->second.held = created->file.get();
    made.push_back(std::move(created->file));
  }
  return DosError::NONE;
}

// A file that the change holds no descriptor of, by its name.
DosError FlushNamed(Volume& volume, const std::string& path, NameStyle style, const ChangedFile* known,
                    std::span<const UndoEntry> entries) {
  const Result<Place> place = LocateEntry(volume, PathOf(path), style);
  if (!place) {
    return IsGone(place.Error()) && (!known || MovesName(entries, path)) ? DosError::NONE : place.Error();
  }
  if (const DosError error = IsOwn(known, *place->directory, *place->entry); Failed(error)) return error;
  const Result<OpenedFile> opened = place->directory->Open(*place->entry, FileAccess::READ);
  if (!opened) return opened.Error();
  return opened->file->Flush();
}

}  // namespace

bool MovesName(std::span<const UndoEntry> entries, const std::string& path) {
  return std::any_of(entries.begin(), entries.end(), [&path](const UndoEntry& entry) {
    return (entry.kind == UndoKind::MOVED || entry.kind == UndoKind::REMOVED) &&
           (entry.path == path || entry.newPath == path);
  });
}

DosError PutBackFiles(Volume& volume, std::span<const UndoEntry> entries, ChangedFiles changed,
                      const NoteMade& noteMade) {
  std::vector<std::unique_ptr<VolumeFile>> made;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const ChangedFile* known = Known(changed, entry->path);
    DosError error = DosError::NONE;
    switch (entry->kind) {
      case UndoKind::BYTES: error = PutBackBytes(volume, *entry, known); break;
      case UndoKind::MOVED: error = PutBackName(volume, *entry, known); break;
      case UndoKind::REMOVED: error = PutBackRemoved(volume, *entry, changed, made, noteMade); break;
      case UndoKind::ATTRIBUTES: error = PutBackAttributes(volume, *entry, known); break;
      default: break;
    }
    if (Failed(error)) return error;
  }
  return FlushFiles(volume, entries, changed);
}

bool IsThere(Volume& volume, const UndoEntry& entry) {
  return static_cast<bool>(LocateEntry(volume, PathOf(entry.path), entry.style));
}

DosError FlushFiles(Volume& volume, std::span<const UndoEntry> entries, const ChangedFiles& changed) {
  // By its path, and what is known of the file there: a new name leads to the file that had the old.
  std::map<std::pair<std::string, NameStyle>, const ChangedFile*> paths;
  std::set<std::pair<std::string, NameStyle>> renamed;  // whose directories' names changed
  for (const UndoEntry& entry : entries) {
    if (!entry.IsLogical()) continue;
    const ChangedFile* known = Known(changed, entry.path);
    paths.emplace(std::pair(entry.path, entry.style), known);
    if (!entry.newPath.empty()) {
      const ChangedFile* moved = Known(changed, entry.newPath);
      paths.emplace(std::pair(entry.newPath, entry.style), moved ? moved : known);
    }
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
  std::set<const VolumeFile*> flushed;
  for (const auto& [named, known] : paths) {
    if (known && known->held) {
      if (!flushed.insert(known->held).second) continue;
      if (const DosError error = known->held->Flush(); Failed(error)) return error;
      continue;
    }
    if (const DosError error = FlushNamed(volume, named.first, named.second, known, entries); Failed(error))
      return error;
  }
  return DosError::NONE;
}

}  // namespace kavalon
