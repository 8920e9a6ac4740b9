/*
 * Before a write reaches the image, the old bytes of its sectors go into the undo record, and a
 * checksum foretells what the write will leave there. Two copies stay in memory: kept_ has the old
 * bytes for putting back, while runs_ has the same sectors as later writes change them, so that
 * checksums need no second read. Both grow in Keep and are emptied together in Settle.
 */
#include "platform/dos/undo/sector_keeper.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/undo/undo_entry.h"

namespace kavalon {
namespace {

// The part of the write that falls on the bytes from the start on, put there.
void Overlay(Bytes& run, int64_t start, int64_t offset, ByteView bytes) {
  // For a run of 512 bytes at 512 and a write of 100 bytes at 1000, from is 1000 and to is 1024:
  // 24 bytes land at position 488 of the run.
  const int64_t from = std::max(start, offset);
  const int64_t to =
      std::min(start + static_cast<int64_t>(run.size()), offset + static_cast<int64_t>(bytes.size()));
  if (from < to)
    std::memcpy(run.data() + (from - start), bytes.data() + (from - offset), static_cast<size_t>(to - from));
}

}  // namespace

DosError RecordSectorKeeper::Keep(int64_t offset, ByteView written) {
  const auto sectorLength = static_cast<int64_t>(SECTOR_SIZE);
  const int64_t end = std::min(offset + static_cast<int64_t>(written.size()), image_.Size());
  // The run that holds the sector, if any.
  const auto runOf = [this](int64_t at) {
    auto run = runs_.upper_bound(at);
    if (run == runs_.begin()) return runs_.end();
    --run;
    return at < run->first + static_cast<int64_t>(run->second.size()) ? run : runs_.end();
  };
  // Gathered before anything is appended, so a failed read leaves the record and runs_ as they
  // were.
  std::vector<UndoEntry> entries;
  int64_t at = offset / sectorLength * sectorLength;
  while (at < end) {
    if (const auto run = runOf(at); run != runs_.end()) {
      // A copy, as runs_ may change only once the entry is appended.
      Bytes after = run->second;
      Overlay(after, run->first, offset, written);
      entries.push_back(
          {.kind = UndoKind::SECTORS_WRITTEN, .offset = run->first, .written = SumOfWritten(after)});
      at = run->first + static_cast<int64_t>(run->second.size());
      continue;
    }
    // A run of sectors that are not kept yet, within one page of the image, in one entry.
    int64_t next = at + sectorLength;
    while (next < end && next % HOST_PAGE != 0 && runOf(next) == runs_.end()) next += sectorLength;
    // The image may end inside its last sector.
    Bytes bytes(static_cast<size_t>(std::min(next, image_.Size()) - at));
    if (const DosError error = image_.Read(at, bytes); Failed(error)) return error;
    Bytes after = bytes;
    Overlay(after, at, offset, written);
    entries.push_back(
        {.kind = UndoKind::SECTORS, .offset = at, .bytes = std::move(bytes), .written = SumOfWritten(after)});
    at = next;
  }
  const Result<UndoRecord*> record = record_();
  if (!record) return record.Error();
  for (UndoEntry& entry : entries) {
    if (const DosError error = (*record)->Append(entry, UndoRecord::Wait::FOR_NEXT); Failed(error))
      return error;
    if (entry.kind == UndoKind::SECTORS) {
      // Copied before the move below empties the entry.
      Bytes& run = runs_[entry.offset] = entry.bytes;
      kept_.push_back(std::move(entry));
      Overlay(run, kept_.back().offset, offset, written);
    } else {
      Overlay(runs_[entry.offset], entry.offset, offset, written);
    }
  }
  return DosError::NONE;
}

DosError RecordSectorKeeper::Commit() {
  const Result<UndoRecord*> record = record_();
  return record ? (*record)->Flush() : record.Error();
}

DosError RecordSectorKeeper::PutBack() {
  if (kept_.empty()) return DosError::NONE;
  // kept_ is left filled, so a call after a failure restores everything again.
  for (auto entry = kept_.rbegin(); entry != kept_.rend(); ++entry) {
    if (const DosError error = image_.Restore(entry->offset, entry->bytes); Failed(error)) return error;
  }
  return image_.Flush();
}

DosError RecordSectorKeeper::Settle() {
  if (kept_.empty()) return DosError::NONE;
  const Result<UndoRecord*> record = record_();
  if (!record) return record.Error();
  if (const DosError error = (*record)->Append({.kind = UndoKind::SECTORS_KEPT}, UndoRecord::Wait::FOR_NEXT);
      Failed(error))
    return error;
  // From here a write to the same sectors keeps their bytes afresh.
  kept_.clear();
  runs_.clear();
  return DosError::NONE;
}

}  // namespace kavalon
