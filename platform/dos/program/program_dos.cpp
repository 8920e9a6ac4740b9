/*
 * Answers a program's questions about drives, current directories and files. A path goes through
 * Parse, which lays it over the current directory of its drive, and OnPath then runs a lambda on
 * that drive's volume. Methods that return an optional drop the error from the result, so a caller
 * learns the reason from LastError. Current directories are kept for each drive and change only
 * when the new path has been followed to its end.
 */
#include "platform/dos/program/program_dos.h"

#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr FileAttributes CONCEALING = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;

// Hidden and system entries need their own bit in the wanted attributes. With only
// ATTRIBUTE_HIDDEN wanted, an entry that is both hidden and system still has the system bit left
// after the mask and is passed over. So is one whose status cannot be read.
bool IsWanted(Directory& directory, const Entry& entry, FileAttributes wanted) {
  if (entry.isDirectory && !(wanted & ATTRIBUTE_DIRECTORY)) return false;
  // A search that takes everything costs nothing for each entry.
  if ((wanted & CONCEALING) == CONCEALING) return true;
  const Result<FileStatus> status = directory.Status(entry);
  return status && !(status->attributes & CONCEALING & ~wanted);
}

// A plain name is looked up without listing the directory. When it is missing the answer is an
// empty list, not an error, just as for a pattern that matches nothing.
Result<std::vector<Entry>> EntriesMatching(Directory& directory, std::string_view pattern, NameStyle style) {
  if (!HasWildcards(pattern)) {
    const Result<Entry> entry = directory.Lookup(pattern, style);
    if (entry) return std::vector{*entry};
    if (entry.Error() == DosError::FILE_NOT_FOUND) return std::vector<Entry>();
    return entry.Error();
  }
  Result<std::vector<Entry>> entries = directory.List();
  if (entries)
    std::erase_if(*entries, [&](const Entry& entry) { return !MatchesPattern(entry, pattern, style); });
  return entries;
}

}  // namespace

ProgramDos::ProgramDos(DriveTable& drives, NameStyle style, int currentDrive)
    : drives_(drives), style_(style), currentDrive_(currentDrive), tunnel_(style) {
  // Parse copies these, so each must carry its own drive number from the start; OnPath picks the
  // volume by it.
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) currentDirectories_[drive].drive = drive;
}

DriveType ProgramDos::TypeOfDrive(int drive) const {
  const Drive* found = drives_.Drives().Find(drive);
  return found ? found->type : DriveType::ABSENT;
}

std::optional<std::string> ProgramDos::VolumeLabel(int drive) {
  return drives_.Run(drive, Intent::LOOK, [](Volume& volume) { return volume.Label(); }).Optional();
}

std::optional<int64_t> ProgramDos::FreeBytes(int drive) {
  return drives_.Run(drive, Intent::LOOK, [](Volume& volume) { return volume.FreeBytes(); }).Optional();
}

bool ProgramDos::SetCurrentDrive(int drive) {
  if (TypeOfDrive(drive) == DriveType::ABSENT) return drives_.Fail(DosError::INVALID_DRIVE);
  currentDrive_ = drive;
  return true;
}

std::string ProgramDos::CurrentDirectory(int drive) const {
  return TypeOfDrive(drive) == DriveType::ABSENT ? RootOf(drive) : currentDirectories_[drive].Text();
}

bool ProgramDos::ChangeDirectory(std::string_view path) {
  // Dropped before the path is followed, or OpenHere would go on opening names in the old
  // directory. After a failed change this costs only one full lookup at the next Open.
  here_.reset();
  return !Failed(OnPath(path, Intent::LOOK, [&](Volume& volume, const AbsolutePath& parsed) {
    const Result<Place> place = LocateInside(volume, parsed, style_);
    // Stored as the volume spells it, not as the program typed it. RemoveDirectory relies on that
    // when it compares paths.
    if (place) currentDirectories_[parsed.drive] = place->directoryPath;
    return place.Error();
  }));
}

std::optional<std::string> ProgramDos::FullPath(std::string_view path) const {
  const Result<AbsolutePath> parsed = Parse(path);
  if (!parsed) return std::nullopt;
  return parsed->Text();
}

std::optional<std::vector<FindRecord>> ProgramDos::Find(std::string_view pattern, FileAttributes attributes) {
  return OnPath(pattern, Intent::LOOK,
                [&](Volume& volume, const AbsolutePath& parsed) {
                  AbsolutePath whole = parsed;
                  // Here a last dot counts: "*." asks for names without an extension.
                  if (pattern.ends_with("*.")) whole.names.back() += '.';
                  return Search(volume, std::move(whole), attributes);
                })
      .Optional();
}

std::optional<FileStatus> ProgramDos::Status(std::string_view path) {
  return OnPath(path, Intent::LOOK,
                [&](Volume& volume, const AbsolutePath& parsed) -> Result<FileStatus> {
                  // The root has no entry to ask about, and LocateEntry would refuse it with
                  // ACCESS_DENIED.
                  if (parsed.names.empty()) return FileStatus{.attributes = ATTRIBUTE_DIRECTORY};
                  const Result<Place> place = LocateEntry(volume, parsed, style_);
                  if (!place) return place.Error();
                  return place->directory->Status(*place->entry);
                })
      .Optional();
}

bool ProgramDos::IsSameFile(std::string_view path, std::string_view otherPath) {
  const auto identify = [this](Volume& volume, const AbsolutePath& parsed) -> Result<EntryIdentity> {
    if (parsed.names.empty()) return volume.RootIdentity();
    const Result<Place> place = LocateEntry(volume, parsed, style_);
    if (!place) return place.Error();
    return place->directory->Identity(*place->entry);
  };
  // Each path gets its own run, as the two may lie on different drives.
  const Result<EntryIdentity> first = OnPath(path, Intent::LOOK, identify);
  if (!first) return false;
  const Result<EntryIdentity> second = OnPath(otherPath, Intent::LOOK, identify);
  return second && *first == *second;
}

Result<AbsolutePath> ProgramDos::Parse(std::string_view path) const {
  const std::optional<int> named = DriveOf(path);
  const int drive = named.value_or(currentDrive_);
  if (TypeOfDrive(drive) == DriveType::ABSENT) return DosError::INVALID_DRIVE;
  // A copy, so a path that cannot be followed leaves the current directory as it was. For "C:X"
  // the two characters of "C:" are cut off and "X" is followed from the current directory of C,
  // whichever drive is current.
  AbsolutePath parsed = currentDirectories_[drive];
  if (!parsed.Follow(path.substr(named ? 2 : 0))) return DosError::PATH_NOT_FOUND;
  return parsed;
}

Result<std::vector<FindRecord>> ProgramDos::Search(Volume& volume, AbsolutePath pattern,
                                                   FileAttributes attributes) {
  std::vector<FindRecord> records;
  // The root alone has no last name to match, so the search succeeds with nothing found.
  if (pattern.names.empty()) return records;
  const std::string name = std::move(pattern.names.back());
  pattern.names.pop_back();

  const Result<Place> place = LocateInside(volume, pattern, style_);
  if (!place) return place.Error();
  const Result<std::vector<Entry>> entries = EntriesMatching(*place->directory, name, style_);
  if (!entries) return entries.Error();

  // The dots are made up here, and only below the root. For C:\A\*.* the names left after the pop
  // are {A}, so they are offered; for C:\*.* none are left and they are not. They must still match
  // the pattern.
  if (!pattern.names.empty() && (attributes & ATTRIBUTE_DIRECTORY)) {
    for (const char* dots : {".", ".."}) {
      if (MatchesPattern({.shortName = dots, .longName = dots}, name, style_))
        records.push_back({dots, true});
    }
  }
  for (const Entry& entry : *entries) {
    if (IsWanted(*place->directory, entry, attributes))
      records.push_back({entry.Name(style_), entry.isDirectory});
  }
  return records;
}

}  // namespace kavalon
