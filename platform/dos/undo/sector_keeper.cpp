#include "platform/dos/undo/sector_keeper.h"

#include <algorithm>

namespace kavalon {

DosError RecordSectorKeeper::Keep(int64_t offset, size_t length) {
  const auto sectorLength = static_cast<int64_t>(SECTOR_SIZE);
  const int64_t end = std::min(offset + static_cast<int64_t>(length), image_.Size());
  int64_t sector = offset / sectorLength;
  while (sector * sectorLength < end) {
    if (sectors_.contains(sector)) {
      ++sector;
      continue;
    }
    // A run of sectors that are not kept yet, in one entry.
    int64_t next = sector + 1;
    while (next * sectorLength < end && !sectors_.contains(next)) ++next;
    const int64_t runStart = sector * sectorLength;
    Bytes bytes(static_cast<size_t>(std::min(next * sectorLength, image_.Size()) - runStart));
    if (const DosError error = image_.Read(runStart, bytes); Failed(error)) return error;
    const Result<UndoRecord*> record = record_();
    if (!record) return record.Error();
    UndoEntry entry = {.kind = UndoKind::SECTORS, .offset = runStart, .bytes = std::move(bytes)};
    if (const DosError error = (*record)->Append(entry); Failed(error)) return error;
    kept_.push_back(std::move(entry));
    for (; sector < next; ++sector) sectors_.insert(sector);
  }
  return DosError::NONE;
}

DosError RecordSectorKeeper::PutBack() {
  if (kept_.empty()) return DosError::NONE;
  for (auto entry = kept_.rbegin(); entry != kept_.rend(); ++entry) {
    if (const DosError error = image_.Restore(entry->offset, entry->bytes); Failed(error)) return error;
  }
  return image_.Flush();
}

DosError RecordSectorKeeper::Settle() {
  if (kept_.empty()) return DosError::NONE;
  const Result<UndoRecord*> record = record_();
  if (!record) return record.Error();
  if (const DosError error = (*record)->Append({.kind = UndoKind::SECTORS_KEPT}); Failed(error)) return error;
  kept_.clear();
  sectors_.clear();
  return DosError::NONE;
}

}  // namespace kavalon
