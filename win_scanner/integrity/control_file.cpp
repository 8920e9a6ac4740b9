/*
 * Keeps one fixed-size record per drive in a file that stays open, so that a drive's marker is
 * changed in place at the drive's number times 12.
 */
#include "win_scanner/integrity/control_file.h"

#include <utility>

namespace kavalon::mirrow {
namespace {

constexpr int RECORD_COUNT = 100;
constexpr int RECORD_SIZE = 12;

Bytes MarkerRecord(DriveMarker marker) {
  Bytes record(RECORD_SIZE);
  ByteSpan(record).SetU32(0, static_cast<uint32_t>(marker));
  return record;
}

}  // namespace

IntegrityControlFile::IntegrityControlFile(Dos& dos, std::string path) : dos_(dos), path_(std::move(path)) {}

void IntegrityControlFile::Open() {
  const std::optional<FileStatus> status = dos_.Status(path_);
  // A read-only file could not be opened for writing.
  if (status && (status->attributes & ATTRIBUTE_READ_ONLY)) {
    dos_.SetAttributes(path_, status->attributes & ~ATTRIBUTE_READ_ONLY);
  }
  file_ = DosFile(dos_, path_, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
  // Only an empty file is filled, so markers left by an earlier run survive.
  if (file_.Length() != 0) return;
  Bytes records;
  for (int i = 0; i < RECORD_COUNT; ++i) Append(records, MarkerRecord(DriveMarker::CLOSED));
  file_.Append(records);
}

void IntegrityControlFile::SetDriveMarker(int drive, DriveMarker marker) {
  // Drive 3's record, for example, begins at byte 36.
  if (file_.WriteAt(drive * RECORD_SIZE, MarkerRecord(marker))) file_.Commit();
}

}  // namespace kavalon::mirrow
