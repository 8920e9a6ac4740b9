/*
 * Converts between the permission table's bytes and a list of entries. Parsing steps over the
 * magic, while PermissionRecords leaves it out for the caller to add.
 */
#include "dos_scanner/resident/file_permissions.h"

namespace kavalon::tarnby {
namespace {

// The name comes first, and has no terminator when it fills its field.
constexpr size_t BITS = PERMITTED_NAME_LENGTH;
constexpr size_t RECORD_SIZE = 14;

}  // namespace

FilePermissions ParseFilePermissions(ByteView file) {
  FilePermissions entries;
  if (!file.Matches(0, AsBytes(FILEPERM_MAGIC))) return entries;
  // Record i begins at 10 + 14 * i, so the third is at 38.
  for (size_t at = FILEPERM_MAGIC.size();
       entries.size() < MAX_PERMITTED_PROGRAMS && file.Has(at, RECORD_SIZE) && file.U8(at) != 0;
       at += RECORD_SIZE) {
    entries.push_back({file.Text(at, PERMITTED_NAME_LENGTH), file.U16(at + BITS)});
  }
  return entries;
}

Bytes PermissionRecords(const FilePermissions& entries) {
  // These are 490 bytes. Records without an entry stay zero, which parsing takes as the end of the
  // list.
  Bytes records(MAX_PERMITTED_PROGRAMS * RECORD_SIZE);
  for (size_t i = 0; i < entries.size(); ++i) {
    const ByteSpan record = ByteSpan(records).Sub(i * RECORD_SIZE, RECORD_SIZE);
    record.Put(0, AsBytes(entries[i].name));
    record.SetU16(BITS, entries[i].bits);
  }
  return records;
}

}  // namespace kavalon::tarnby
