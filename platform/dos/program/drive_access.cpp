#include "platform/dos/program/drive_access.h"

namespace kavalon {
namespace {

std::optional<int> CriticalCodeOf(DosError error) {
  switch (error) {
    case DosError::WRITE_PROTECTED: return 0;
    case DosError::UNKNOWN_MEDIA: return 7;
    case DosError::SECTOR_NOT_FOUND: return 8;
    case DosError::WRITE_FAULT: return 10;
    case DosError::READ_FAULT: return 11;
    default: return std::nullopt;
  }
}

}  // namespace

Result<Volume*> DriveAccess::Begin(int drive, Intent intent) {
  if (!drives_.Find(drive)) return DosError::INVALID_DRIVE;
  std::unique_ptr<Volume>& volume = volumes_[drive];
  if (!volume) {
    // What a program that ended in the middle of a change left half made is put back before it is seen.
    if (drives_[drive].undo) drives_[drive].undo->Recover();
    volume = drives_[drive].newVolume();
  }
  if (const DosError error = volume->Begin(intent); Failed(error)) return error;
  return volume.get();
}

void DriveAccess::End(int drive, Intent intent) {
  if (intent == Intent::CHANGE) ++drives_[drive].writeCount;
  volumes_[drive]->End();
}

bool DriveAccess::ShouldRetry(int drive, DosError error) {
  if (!Failed(error)) return false;
  const std::optional<int> code = CriticalCodeOf(error);
  const bool retry = code && handler_ && handler_({*code, drive}) == CriticalErrorAnswer::RETRY;
  // The handler may have used this Dos itself.
  lastError_ = error;
  return retry;
}

}  // namespace kavalon
