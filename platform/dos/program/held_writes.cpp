#include "platform/dos/program/held_writes.h"

#include <algorithm>
#include <utility>

namespace kavalon {

bool HeldWrites::MayJoin(const VolumeFile& file, int64_t from, int64_t to) const {
  if (writes_.empty()) return true;
  if (file_ != &file || changesLength_) return false;
  return std::none_of(writes_.begin(), writes_.end(), [from, to](const Write& write) {
    const int64_t end = write.position + static_cast<int64_t>(write.bytes.size());
    return write.position < to && from < end;
  });
}

void HeldWrites::HoldWrite(int drive, VolumeFile& file, int64_t position, ByteView bytes,
                           std::optional<DosTimestamp> time) {
  Hold(drive, file, {.position = position, .bytes = bytes.ToBytes(), .time = time}, false);
}

void HeldWrites::HoldResize(int drive, VolumeFile& file, int64_t length, std::optional<DosTimestamp> time) {
  Hold(drive, file, {.length = length, .time = time}, true);
}

void HeldWrites::Hold(int drive, VolumeFile& file, Write write, bool changesLength) {
  drive_ = drive;
  file_ = &file;
  writes_.push_back(std::move(write));
  changesLength_ |= changesLength;
}

DosError HeldWrites::Apply() {
  if (writes_.empty()) return DosError::NONE;
  const std::vector<Write> writes = std::exchange(writes_, {});
  changesLength_ = false;
  for (const Write& write : writes) {
    const DosError error =
        write.length ? file_->Resize(*write.length) : file_->WriteAt(write.position, write.bytes);
    if (Failed(error)) return error;
  }
  // The writes gave the file a time of their own, which the one that it was to keep replaces. They were
  // held between two operations of the Dos, so all were to keep the same. Only a file's owner may set its
  // time, and that refusal does not undo a write.
  const std::optional<DosTimestamp>& time = writes.back().time;
  const DosError timeError = time ? file_->SetTime(*time) : DosError::NONE;
  return timeError == DosError::ACCESS_DENIED ? DosError::NONE : timeError;
}

}  // namespace kavalon
