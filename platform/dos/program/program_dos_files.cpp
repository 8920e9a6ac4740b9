/*
 * Keeps open files in the slots of files_, where a handle is the slot's index plus FIRST_HANDLE.
 * Open fills a slot, and the other calls turn the handle back into its OpenFile and pass the work
 * on, or fail with INVALID_HANDLE. Closing leaves the OpenFile in its slot, so its pages can serve
 * the next open of the same file. A plain name opened only for reading may skip the path lookup
 * through here_, for as long as the drive's moment has not changed.
 */
#include <algorithm>

#include "platform/dos/program/program_dos.h"

namespace kavalon {
namespace {

// Those below belong to the standard devices.
constexpr FileHandle FIRST_HANDLE = 5;

}  // namespace

FileHandle ProgramDos::Open(std::string_view path, FileAccess access, OpenAction action) {
  const bool onlyLooks = access == FileAccess::READ && action == OpenAction::EXISTING;
  const bool staysHere = onlyLooks && IsPlainFileName(path);
  if (staysHere) {
    const Result<FileHandle> file = OpenHere(path);
    if (file) return *file;
    // A refusal may be the monitor's, and to try again would raise its alert twice.
    if (file.Error() == DosError::ACCESS_DENIED) {
      drives_.Fail(file.Error());
      return NO_FILE;
    }
  }

  const auto open = [&](Volume& volume, const AbsolutePath& parsed) -> Result<FileHandle> {
    // Taken before the path is followed, so that a change to the drive during the lookup makes the
    // remembered moment out of date instead of being missed.
    const DriveMoment moment = DriveMoment::Now(drives_.Drives()[parsed.drive]);
    const Result<Place> place = Locate(volume, parsed, style_);
    if (!place) return place.Error();
    if (staysHere) {
      here_ = place->directory;
      hereKnownAt_ = moment;
    }
    std::optional<AbsolutePath> spelt;
    // A file opened only for reading is not named to the journal and gets no path in its slot.
    if (access != FileAccess::READ) spelt = place->Path(style_);
    Result<OpenedFile> opened =
        OpenAt(*place, access, action, spelt ? journal_.Names(volume, *spelt) : std::nullopt);
    if (!opened) return opened.Error();
    return HandleFor(parsed.drive, moment, std::move(*opened), access, std::move(spelt));
  };
  return OnPath(path, onlyLooks ? Intent::LOOK : Intent::CHANGE, open).Optional().value_or(NO_FILE);
}

bool ProgramDos::Close(FileHandle file) {
  OpenFile* open = FindSystemFileEntry(file);
  // The slot is kept, not erased, since erasing it would shift the handles of the files behind it.
  if (open) open->Close();
  return open != nullptr;
}

int32_t ProgramDos::Read(FileHandle file, ByteSpan buffer) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->Read(buffer) : -1;
}

int32_t ProgramDos::Write(FileHandle file, ByteView bytes) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->Write(bytes) : -1;
}

int32_t ProgramDos::Seek(FileHandle file, int32_t offset, SeekOrigin origin) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->Seek(offset, origin) : -1;
}

int32_t ProgramDos::Length(FileHandle file) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->Length() : -1;
}

bool ProgramDos::Truncate(FileHandle file, int32_t length) {
  OpenFile* open = FindSystemFileEntry(file);
  return open && open->Truncate(length);
}

bool ProgramDos::ReadPastEnd(FileHandle file, ByteSpan buffer) {
  OpenFile* open = FindSystemFileEntry(file);
  return open && open->ReadPastEnd(buffer);
}

std::optional<DosTimestamp> ProgramDos::FileTime(FileHandle file) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->Time() : std::nullopt;
}

bool ProgramDos::SetFileTime(FileHandle file, DosTimestamp time) {
  OpenFile* open = FindSystemFileEntry(file);
  return open && open->SetTime(time);
}

bool ProgramDos::CommitFile(FileHandle file) {
  OpenFile* open = FindSystemFileEntry(file);
  return open && open->Commit();
}

std::optional<FileIdentity> ProgramDos::HostFileOf(FileHandle file) {
  OpenFile* open = FindSystemFileEntry(file);
  return open ? open->HostFile() : std::nullopt;
}

Result<OpenedFile> ProgramDos::OpenAt(const Place& place, FileAccess access, OpenAction action,
                                      const std::optional<JournaledFile>& named) {
  if (place.name.empty()) return DosError::ACCESS_DENIED;
  if (!place.entry && action == OpenAction::EXISTING) return DosError::FILE_NOT_FOUND;
  // CREATE_NEW comes this way even when the entry exists, because NewEntryAt is what answers
  // ALREADY_EXISTS. The other actions get here only for a missing name.
  if (!place.entry || action == OpenAction::CREATE_NEW) {
    const Result<Entry> newEntry = NewEntryAt(place);
    if (!newEntry) return newEntry.Error();
    return place.directory->Create(*newEntry);
  }
  if (place.entry->isDirectory) return DosError::ACCESS_DENIED;
  if (action != OpenAction::REPLACE) return place.directory->Open(*place.entry, access);

  Result<OpenedFile> opened = place.directory->Open(*place.entry, FileAccess::READ_WRITE);
  if (!opened) return opened;
  // The journal must hear of the cut to length 0 first, as the old contents are gone afterwards.
  // If it fails, the file keeps its length.
  const DosError kept = named ? journal_.BeforeResize(*named, *opened->file, 0) : DosError::NONE;
  if (Failed(kept)) return kept;
  if (const DosError error = opened->file->Resize(0); Failed(error)) return error;
  // Only the file is passed on. The stamp that came with it was taken before the cut, and with it
  // FreeSlotFor could pick a slot that still holds the old pages.
  return OpenedFile{.file = std::move(opened->file)};
}

Result<FileHandle> ProgramDos::OpenHere(std::string_view name) {
  // This error is not noted for the program; it only sends Open round by the full path.
  if (!here_ || hereKnownAt_ != DriveMoment::Now(drives_.Drives()[currentDrive_]))
    return DosError::FILE_NOT_FOUND;
  Result<OpenedFile> opened = here_->OpenAsLastSeen(name, style_);
  if (!opened) return opened.Error();
  return HandleFor(currentDrive_, hereKnownAt_, std::move(*opened), FileAccess::READ);
}

FileHandle ProgramDos::HandleFor(int drive, const DriveMoment& moment, OpenedFile opened, FileAccess access,
                                 std::optional<AbsolutePath> path) {
  // The stamp has to be read before the next line moves the opened file away.
  const size_t slot = FreeSlotFor(opened.stamp);
  files_[slot]->Open(drive, moment, std::move(opened), access, std::move(path));
  return FIRST_HANDLE + static_cast<FileHandle>(slot);
}

OpenFile* ProgramDos::FindSystemFileEntry(FileHandle file) {
  // Handle 7 gives slot 2. A handle below 5 wraps round to a huge unsigned number, so the one
  // comparison with the size turns it away too.
  const size_t slot = static_cast<size_t>(file) - FIRST_HANDLE;
  if (slot < files_.size() && files_[slot]->IsOpen()) return files_[slot].get();
  drives_.Fail(DosError::INVALID_HANDLE);
  return nullptr;
}

// A slot that has just held the same file still has its pages.
size_t ProgramDos::FreeSlotFor(const ChangeStamp& stamp) {
  auto slot = std::find_if(files_.begin(), files_.end(), [&stamp](const auto& file) {
    return !file->IsOpen() && file->HasBuffered(stamp);
  });
  // Without a match, the first closed slot will do, whatever pages it has.
  if (slot == files_.end()) {
    slot = std::find_if(files_.begin(), files_.end(), [](const auto& file) { return !file->IsOpen(); });
  }
  // Appended only when every slot is open. The vector holds pointers, so the OpenFile objects stay
  // where they are when it grows.
  if (slot == files_.end()) slot = files_.insert(slot, std::make_unique<OpenFile>(drives_, journal_));
  return slot - files_.begin();
}

}  // namespace kavalon
