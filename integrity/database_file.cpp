/*
 * Carries reads and writes to one database file and lets marked writes through only while the
 * shared guard knows of no damage.
 */
#include "integrity/database_file.h"

#include <algorithm>

namespace kavalon {

bool WriteGuard::MayWrite() {
  // The flag is set before the callback runs, so a marked write made inside the callback does not
  // call it again.
  if (damage_ == Damage::NONE && !std::exchange(marked_, true) && !markUpdating_()) {
    Report(Damage::WRITE_FAILED);
  }
  return damage_ == Damage::NONE;
}

void WriteGuard::Report(Damage damage) {
  if (damage_ == Damage::NONE) damage_ = damage;
}

DatabaseFile::DatabaseFile(Dos& dos, std::string path, WriteGuard& guard)
    : dos_(dos), path_(std::move(path)), guard_(guard) {}

bool DatabaseFile::Open(OpenAction action) {
  file_ = DosFile(dos_, path_, FileAccess::READ_WRITE, action);
  length_ = file_ ? file_.Length() : -1;
  return length_ >= 0;
}

bool DatabaseFile::Read(int32_t position, ByteSpan buffer) const {
  return position >= 0 && file_.ReadAt(position, buffer);
}

bool DatabaseFile::MarkedWrite(int32_t position, ByteView bytes) {
  if (guard_.MayWrite() && PlainWrite(position, bytes)) return true;
  guard_.Report(Damage::WRITE_FAILED);
  return false;
}

bool DatabaseFile::PlainWrite(int32_t position, ByteView bytes) {
  // Added in 64 bits, since a position near INT32_MAX would overflow before the check.
  const int64_t end = position + static_cast<int64_t>(bytes.size());
  if (position < 0 || end > INT32_MAX || !file_.WriteAt(position, bytes)) return false;
  // Overwriting the first 255 of 765 bytes leaves the length at 765.
  length_ = std::max(length_, static_cast<int32_t>(end));
  return true;
}

}  // namespace kavalon
