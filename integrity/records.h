// The records of an integrity database and their stored form. The two scanners store the same fields in
// the same order, and differ in the room before and for the name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "integrity/checksums.h"

namespace kavalon {

// A record is known by its byte offset in its file.
using RecordOffset = int32_t;
constexpr RecordOffset NO_RECORD = -1;
// The root directory's record, and the header among the file records. Its `next` heads the free list.
constexpr RecordOffset FIRST_RECORD = 0;

enum RecordState : uint8_t { RECORD_HEADER = 0, RECORD_FREE = 7, RECORD_IN_USE = 8 };

struct RecordLayout {
  size_t nameOffset;  // what lies between the record's own offset and the name is reserved
  size_t nameWidth;   // with the NUL

  constexpr size_t FieldsOffset() const { return nameOffset + nameWidth; }
  // Only a single component that fits is ever stored, or believed when it is read.
  bool CanHold(std::string_view name) const;
};

// A member of the chain of one directory's subdirectories or files, or of a free list.
struct ChainedRecord {
  RecordOffset recordOffset = NO_RECORD;
  std::string name;
  RecordOffset prev = NO_RECORD;
  RecordOffset next = NO_RECORD;
  RecordState state = RECORD_IN_USE;
};

struct IntegrityDirRecord : ChainedRecord {
  RecordOffset parent = NO_RECORD;
  RecordOffset firstChild = NO_RECORD;
  RecordOffset firstFile = NO_RECORD;
  uint8_t depth = 0;

  static constexpr size_t StoredSize(const RecordLayout& layout) { return layout.FieldsOffset() + 22; }
  static IntegrityDirRecord Decode(const RecordLayout& layout, ByteView stored);
  void Encode(const RecordLayout& layout, ByteSpan stored) const;
};

struct IntegrityFileRecord : ChainedRecord {
  FileChecksums checksums;
  int32_t reconstructionOffset = NO_RECORD;  // of its ReconstructionBlock

  static constexpr size_t StoredSize(const RecordLayout& layout) { return layout.FieldsOffset() + 39; }
  static IntegrityFileRecord Decode(const RecordLayout& layout, ByteView stored);
  void Encode(const RecordLayout& layout, ByteSpan stored) const;
};

}  // namespace kavalon
