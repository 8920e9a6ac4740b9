/*
 * Turns paths into file handles and carries out the calls made on those handles. Open finds the
 * place on the drive, has OpenAt open or create the file there, and hands the result to an
 * OpenFile in a slot of files_. The handle is the slot number plus 5, which FileOf turns back into
 * the slot for the other calls. A closed slot stays in files_, so a later Open can take it over
 * together with what it has buffered.
 */
#include <algorithm>

#include "platform/dos/session/dos_session.h"

namespace kavalon {
namespace {

// Those below belong to the standard devices.
constexpr FileHandle FIRST_HANDLE = 5;

}  // namespace

FileHandle DosSession::Open(std::string_view path, FileAccess access, OpenAction action) {
  // Only a read of an existing file leaves the drive unchanged; any other mix may create, cut or
  // write, so it asks for Intent::CHANGE.
  const bool onlyLooks = access == FileAccess::READ && action == OpenAction::EXISTING;
  int drive = 0;
  uint64_t writeCount = 0;
  Result<OpenedFile> opened = OnPath(path, onlyLooks ? Intent::LOOK : Intent::CHANGE,
                                     [&](Volume& volume, const AbsolutePath& parsed) -> Result<OpenedFile> {
                                       drive = parsed.drive;
                                       // Taken before the file is opened, so the count given to
                                       // the OpenFile is never later than the opening.
                                       writeCount = drives_.Drives()[drive].writeCount;
                                       const Result<Place> place = Locate(volume, parsed, style_);
                                       if (!place) return place.Error();
                                       return OpenAt(*place, access, action);
                                     });
  if (!opened) return NO_FILE;

  // The slot is chosen before opened is moved from, since the choice needs its stamp.
  const size_t slot = FreeSlotFor(opened->stamp);
  files_[slot]->Open(drive, writeCount, std::move(*opened), access);
  return FIRST_HANDLE + static_cast<FileHandle>(slot);
}

bool DosSession::Close(FileHandle file) {
  OpenFile* open = FileOf(file);
  if (open) open->Close();
  return open != nullptr;
}

int32_t DosSession::Read(FileHandle file, ByteSpan buffer) {
  OpenFile* open = FileOf(file);
  return open ? open->Read(buffer) : -1;
}

int32_t DosSession::Write(FileHandle file, ByteView bytes) {
  OpenFile* open = FileOf(file);
  return open ? open->Write(bytes) : -1;
}

int32_t DosSession::Seek(FileHandle file, int32_t offset, SeekOrigin origin) {
  OpenFile* open = FileOf(file);
  return open ? open->Seek(offset, origin) : -1;
}

int32_t DosSession::Length(FileHandle file) {
  OpenFile* open = FileOf(file);
  return open ? open->Length() : -1;
}

bool DosSession::Truncate(FileHandle file, int32_t length) {
  OpenFile* open = FileOf(file);
  return open && open->Truncate(length);
}

bool DosSession::ReadPastEnd(FileHandle file, ByteSpan buffer) {
  OpenFile* open = FileOf(file);
  return open && open->ReadPastEnd(buffer);
}

std::optional<DosTimestamp> DosSession::FileTime(FileHandle file) {
  OpenFile* open = FileOf(file);
  return open ? open->Time() : std::nullopt;
}

bool DosSession::SetFileTime(FileHandle file, DosTimestamp time) {
  OpenFile* open = FileOf(file);
  return open && open->SetTime(time);
}

Result<OpenedFile> DosSession::OpenAt(const Place& place, FileAccess access, OpenAction action) {
  if (place.name.empty()) return DosError::ACCESS_DENIED;
  if (!place.entry && action == OpenAction::EXISTING) return DosError::FILE_NOT_FOUND;
  if (!place.entry || action == OpenAction::CREATE_NEW) {
    const Result<Entry> newEntry = NewEntryAt(place);
    if (!newEntry) return newEntry.Error();
    return place.directory->Create(*newEntry);
  }
  if (place.entry->isDirectory) return DosError::ACCESS_DENIED;
  if (action != OpenAction::REPLACE) return place.directory->Open(*place.entry, access);

  // Opened for writing whatever access was asked for, because the cut to length 0 needs it; the
  // caller's own access still goes to the OpenFile in Open.
  Result<OpenedFile> opened = place.directory->Open(*place.entry, FileAccess::READ_WRITE);
  if (!opened) return opened;
  if (const DosError error = opened->file->Resize(0); Failed(error)) return error;
  // Only the file is passed on: the stamp came from the opening before the cut.
  return OpenedFile{.file = std::move(opened->file)};
}

OpenFile* DosSession::FileOf(FileHandle file) {
  // Handle 7 gives slot 2. A handle below 5 wraps round to a huge unsigned number, which the size
  // check then turns down.
  const size_t slot = static_cast<size_t>(file) - FIRST_HANDLE;
  if (slot < files_.size() && files_[slot]->IsOpen()) return files_[slot].get();
  drives_.Fail(DosError::INVALID_HANDLE);
  return nullptr;
}

// A slot that has just held the same file still has its pages.
size_t DosSession::FreeSlotFor(const ChangeStamp& stamp) {
  auto slot = std::find_if(files_.begin(), files_.end(), [&stamp](const auto& file) {
    return !file->IsOpen() && file->HasBuffered(stamp);
  });
  if (slot == files_.end()) {
    slot = std::find_if(files_.begin(), files_.end(), [](const auto& file) { return !file->IsOpen(); });
  }
  // Added at the end, so the slots behind handles already given out keep their numbers.
  if (slot == files_.end()) slot = files_.insert(slot, std::make_unique<OpenFile>(drives_));
  return slot - files_.begin();
}

}  // namespace kavalon
