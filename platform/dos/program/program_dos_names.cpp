/*
 * Changes names, attributes and directories on a volume. Each method finds its place, lets the
 * journal prepare where it names the file, and only then asks the directory to act; if the journal
 * fails, nothing is changed. Move, MoveOnto and Remove then tell the tunnel which name has gone,
 * and NewEntryAt asks it for the former entry when a name is made again. Rename and Replace share
 * MoveByName, and Delete and RemoveDirectory share Remove.
 */
#include "base/text.h"
#include "platform/dos/names/name_rules.h"
#include "platform/dos/program/program_dos.h"

namespace kavalon {
namespace {

// True for "readme.txt" and "README.TXT", false for two equal spellings. The check for an empty
// folded name matters because two names that both fold to nothing would otherwise compare as
// equal.
bool DifferOnlyInCase(const Entry& one, const Entry& other) {
  const auto folded = [](const Entry& entry) {
    return FoldCase(LongNameOf(entry.storedName), NameStyle::LONG);
  };
  return one.storedName != other.storedName && !folded(one).empty() && folded(one) == folded(other);
}

// The extension is appended as given, so it has to bring its own dot. The file itself is among the
// neighbours, so an extension that it already has, in whatever case, ends in ALREADY_EXISTS.
Result<Entry> EntryWithExtension(const Place& place, std::string_view extension) {
  const Entry renamed = {.storedName =
                             std::string(SplitName(place.entry->storedName).stem).append(extension)};
  if (renamed.storedName.size() > MAX_LONG_NAME_LENGTH) return DosError::INVALID_NAME;
  // No path need spell that name, so it cannot be looked up.
  const Result<std::vector<Entry>> neighbours = place.directory->List();
  if (!neighbours) return neighbours.Error();
  for (const Entry& neighbour : *neighbours) {
    if (EqualsIgnoringCase(neighbour.storedName, renamed.storedName)) return DosError::ALREADY_EXISTS;
  }
  return renamed;
}

}  // namespace

bool ProgramDos::SetAttributes(std::string_view path, FileAttributes attributes) {
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (!place) return place.Error();
    // Masked before the journal is told, so that the journal and the directory get the same value.
    const FileAttributes changed = attributes & CHANGEABLE_ATTRIBUTES;
    if (const std::optional<JournaledFile> named = journal_.Names(volume, *place)) {
      if (const DosError error = journal_.BeforeSetAttributes(*named, *place, changed); Failed(error))
        return error;
    }
    return place->directory->SetAttributes(*place->entry, changed);
  }));
}

// Reads and writes in two runs, since the paths may be on different drives. When the source has no
// permissions to give, the call succeeds and the second path is not even looked up.
bool ProgramDos::CopyHostPermissions(std::string_view fromPath, std::string_view toPath) {
  std::optional<HostPermissions> permissions;
  const auto read = [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (place) permissions = place->directory->Permissions(*place->entry);
    return place.Error();
  };
  const auto write = [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    return place ? place->directory->SetPermissions(*place->entry, *permissions) : place.Error();
  };
  return !Failed(OnPath(fromPath, Intent::LOOK, read)) &&
         (!permissions || !Failed(OnPath(toPath, Intent::CHANGE, write)));
}

bool ProgramDos::Rename(std::string_view path, std::string_view newPath) {
  return MoveByName(path, newPath, /*replaces=*/false);
}

bool ProgramDos::Replace(std::string_view path, std::string_view newPath) {
  return MoveByName(path, newPath, /*replaces=*/true);
}

bool ProgramDos::MoveByName(std::string_view path, std::string_view newPath, bool replaces) {
  const Result<AbsolutePath> newParsed = Parse(newPath);
  if (!newParsed) return drives_.Fail(newParsed.Error());
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    // Both places are looked up on the one volume that this run was given, so the new path must be
    // on the same drive.
    if (parsed.drive != newParsed->drive) return DosError::NOT_SAME_DEVICE;
    const Result<Place> source = LocateEntry(volume, parsed, style_);
    if (!source) return source.Error();
    // Replace needs a target that exists, while Rename takes a missing one and leaves it to
    // NewEntryAt to refuse an existing one.
    const Result<Place> target = (replaces ? LocateEntry : Locate)(volume, *newParsed, style_);
    if (!target) return target.Error();
    return replaces ? MoveOnto(volume, *source, *target) : Move(volume, *source, *target);
  }));
}

bool ProgramDos::ChangeExtension(std::string_view path, std::string_view extension) {
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (!place) return place.Error();
    const Result<Entry> renamed = EntryWithExtension(*place, extension);
    if (!renamed) return renamed.Error();
    const std::optional<JournaledFile> named = journal_.Names(volume, *place);
    if (named) {
      // What the new name will be called is known only once it is there.
      AbsolutePath newPath = place->Path(style_);
      newPath.names.back() = std::string(SplitName(newPath.names.back()).stem).append(extension);
      if (const DosError error = journal_.BeforeMove(*named, *place, newPath); Failed(error)) return error;
    }
    const DosError error = place->directory->Move(*place->entry, *place->directory, *renamed);
    // The journal got a guess at the new path before the move; now it gets the name that was
    // really stored. After a failed move there is none to tell.
    if (named && !Failed(error)) journal_.AfterMove(*named, *place, renamed->storedName);
    return error;
  }));
}

bool ProgramDos::Delete(std::string_view path) {
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (!place) return place.Error();
    const Result<FileStatus> status = place->directory->Status(*place->entry);
    if (!status) return status.Error();
    // A directory is refused here and has to go through RemoveDirectory. The attributes come from
    // Status, so a status that cannot be read stops the deletion.
    return status->attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY) ? DosError::ACCESS_DENIED
                                                                            : Remove(volume, *place);
  }));
}

bool ProgramDos::MakeDirectory(std::string_view path) {
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = Locate(volume, parsed, style_);
    if (!place) return place.Error();
    const Result<Entry> newEntry = NewEntryAt(*place);
    return newEntry ? place->directory->MakeDirectory(*newEntry) : newEntry.Error();
  }));
}

bool ProgramDos::RemoveDirectory(std::string_view path) {
  return !Failed(OnPath(path, Intent::CHANGE, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (!place) return place.Error();
    // LocateEntry has already refused the root, so what is left to turn away is a file and, below,
    // the current directory of this drive. Both paths there are in the volume's spelling, which
    // lets them be compared directly.
    if (!place->entry->isDirectory) return DosError::PATH_NOT_FOUND;
    return place->Path(style_) == currentDirectories_[parsed.drive] ? DosError::ACCESS_DENIED
                                                                    : Remove(volume, *place);
  }));
}

bool ProgramDos::Commit(std::string_view path) {
  return !Failed(OnPath(path, Intent::LOOK, [&](Volume& volume, const AbsolutePath& parsed) -> DosError {
    // The path is tried as a directory first. If that fails for whatever reason it is tried as a
    // file, and the error reported is then the one from the second try.
    const Result<Place> place = LocateInside(volume, parsed, style_);
    if (place) return place->directory->Commit();
    const Result<Place> file = LocateEntry(volume, parsed, style_);
    if (!file) return file.Error();
    const Result<OpenedFile> opened = file->directory->Open(*file->entry, FileAccess::READ);
    return opened ? opened->file->Flush() : opened.Error();
  }));
}

Result<Entry> ProgramDos::NewEntryAt(const Place& place) const {
  if (place.name.empty()) return DosError::ALREADY_EXISTS;
  // Asked before the check for an existing entry, so a name that the tunnel remembers gets its
  // former entry whichever way the lookup went.
  if (const std::optional<Entry> former = tunnel_.Recall(place)) return *former;
  if (place.entry) return DosError::ALREADY_EXISTS;
  return NewEntryAsSpelt(place.name);
}

Result<Entry> ProgramDos::NewEntryAsSpelt(std::string_view name) const {
  if (!IsValidLongName(name)) return DosError::INVALID_NAME;
  const std::string storedName = ToUtf8(CodePageOf(style_), name);
  // In the short style the file is stored under its short name, or under the full one if
  // ShortNameOf gives nothing. In the long style this stays empty and the full name is used.
  const std::string shortName = style_ == NameStyle::SHORT ? ShortNameOf(storedName) : std::string();
  return Entry{.storedName = shortName.empty() ? storedName : ToUtf8(CodePage::OEM, shortName)};
}

DosError ProgramDos::Move(Volume& volume, const Place& source, const Place& target) {
  const AbsolutePath sourcePath = source.Path(style_);
  // A directory cannot move into itself. Moving C:\A to C:\A\B\X has the target directory C:\A\B,
  // which starts with C:\A, and is refused; for C:\A to C:\D the target directory is only the
  // root.
  if (target.directoryPath.StartsWith(sourcePath)) return DosError::ACCESS_DENIED;

  // The target may be the source under another spelling or its alias. NewEntryAt would refuse it
  // as existing, so the name is taken as spelt instead.
  const bool ontoItself = target.entry && target.Path(style_) == sourcePath;
  const Result<Entry> newEntry = ontoItself ? NewEntryAsSpelt(target.name) : NewEntryAt(target);
  if (!newEntry) return newEntry.Error();
  // A file that is renamed to itself can change its case, but does not give up its name for its alias.
  if (ontoItself && !DifferOnlyInCase(*newEntry, *source.entry)) return DosError::NONE;

  if (const std::optional<JournaledFile> named = journal_.Names(volume, source)) {
    if (const DosError error = journal_.BeforeMove(*named, source, target.Path(style_)); Failed(error))
      return error;
  }
  const DosError error = source.directory->Move(*source.entry, *target.directory, *newEntry);
  // A change of case leaves the name in place, so nothing has gone that the tunnel should
  // remember.
  if (!Failed(error) && !ontoItself) tunnel_.NoteGone(source);
  return error;
}

DosError ProgramDos::MoveOnto(Volume& volume, const Place& source, const Place& target) {
  if (source.entry->isDirectory || target.entry->isDirectory || target.Path(style_) == source.Path(style_)) {
    return DosError::ACCESS_DENIED;
  }
  // The target loses its contents to the source, so the journal treats it as a removal, and it
  // must hear of both files before either is touched.
  if (const std::optional<JournaledFile> named = journal_.Names(volume, target)) {
    if (const DosError error = journal_.BeforeRemove(*named, target); Failed(error)) return error;
  }
  if (const std::optional<JournaledFile> named = journal_.Names(volume, source)) {
    if (const DosError error = journal_.BeforeMove(*named, source, target.Path(style_)); Failed(error))
      return error;
  }
  const std::optional<DosError> error =
      source.directory->MoveOnto(*source.entry, *target.directory, *target.entry);
  // An empty optional differs from a failed move: the directory gave no outcome at all, and the
  // program sees INVALID_FUNCTION.
  if (!error) return DosError::INVALID_FUNCTION;
  if (!Failed(*error)) tunnel_.NoteGone(source);
  return *error;
}

DosError ProgramDos::Remove(Volume& volume, const Place& place) {
  // Directories are removed without a word to the journal; only files are looked up in it.
  const std::optional<JournaledFile> named =
      place.entry->isDirectory ? std::nullopt : journal_.Names(volume, place);
  if (named) {
    if (const DosError error = journal_.BeforeRemove(*named, place); Failed(error)) return error;
  }
  const DosError error = place.directory->Remove(*place.entry);
  if (!Failed(error)) tunnel_.NoteGone(place);
  return error;
}

}  // namespace kavalon
