/*
 * Translates directory and file records between their structs and their stored bytes. Both kinds
 * start with the record's own offset, a reserved stretch and the name, which DecodeIdentity and
 * EncodeIdentity handle; these hand back the rest, where the field offsets apply. Decode checks
 * nothing, so the tests of offset, state and name are left to whoever reads the record. Encode
 * needs a buffer of StoredSize bytes.
 */
#include "integrity/records.h"

#include "base/dos_path.h"

namespace kavalon {
namespace {

constexpr size_t OWN_OFFSET = 0;
constexpr size_t RESERVED = 4;

// These count from the end of the name.
namespace dir_field {
// With a name at 8 that is 13 wide, the fields start at 21, so FIRST_CHILD lies at byte 25 of the
// record.
constexpr size_t PARENT = 0;
constexpr size_t FIRST_CHILD = 4;
constexpr size_t PREV_SIBLING = 8;
constexpr size_t NEXT_SIBLING = 12;
constexpr size_t DEPTH = 16;
constexpr size_t STATE = 17;
// Two single bytes come before it, so it is not aligned to four. It ends at 18 + 4 = 22, the
// number that StoredSize adds; a new field has to change both.
constexpr size_t FIRST_FILE = 18;
}  // namespace dir_field

namespace file_field {
constexpr size_t PREV = 0;
constexpr size_t NEXT = 4;
constexpr size_t HEAD_TAIL_SUM_A = 8;
constexpr size_t HEAD_TAIL_SUM_B = 10;
constexpr size_t SAMPLE_SUM_A = 12;
constexpr size_t SAMPLE_SUM_B = 16;
constexpr size_t HEAD_LENGTH = 20;
constexpr size_t TAIL_LENGTH = 22;
constexpr size_t FIRST_SAMPLE_LENGTH = 24;
constexpr size_t MIDDLE_SAMPLE_LENGTH = 26;
constexpr size_t LAST_SAMPLE_LENGTH = 28;
constexpr size_t FILE_SIZE = 30;
constexpr size_t RECONSTRUCTION_OFFSET = 34;
// The last field is one byte, which makes the 39 in StoredSize.
constexpr size_t STATE = 38;
}  // namespace file_field

// Both give the fields that follow the name.
ByteView DecodeIdentity(ChainedRecord& record, const RecordLayout& layout, ByteView stored) {
  record.recordOffset = stored.S32(OWN_OFFSET);
  record.name = stored.Text(layout.nameOffset, layout.nameWidth);
  return stored.Sub(layout.FieldsOffset());
}

ByteSpan EncodeIdentity(const ChainedRecord& record, const RecordLayout& layout, ByteSpan stored,
                        uint8_t padding) {
  stored.SetU32(OWN_OFFSET, record.recordOffset);
  // The reserved bytes are not kept by Decode, so each Encode sets them afresh: zeros in the first
  // record, 0xFF in the others. nameOffset must be at least 4, or this unsigned length wraps
  // round.
  stored.Sub(RESERVED, layout.nameOffset - RESERVED)
      .Fill(record.recordOffset == FIRST_RECORD ? 0 : UINT8_MAX);
  // The two kinds differ in what fills the field after the name: NUL for directories, blanks for
  // files.
  stored.PutText(layout.nameOffset, layout.nameWidth, record.name, padding);
  return stored.Sub(layout.FieldsOffset());
}

}  // namespace

bool RecordLayout::CanHold(std::string_view name) const {
  // The strict comparison leaves room for the NUL: a width of 13 holds LONGNAME.EXE with its 12
  // characters, but nothing longer.
  return name.size() < nameWidth && IsPlainFileName(name);
}

IntegrityDirRecord IntegrityDirRecord::Decode(const RecordLayout& layout, ByteView stored) {
  using namespace dir_field;
  IntegrityDirRecord record;
  const ByteView fields = DecodeIdentity(record, layout, stored);
  record.parent = fields.S32(PARENT);
  record.firstChild = fields.S32(FIRST_CHILD);
  record.prev = fields.S32(PREV_SIBLING);
  record.next = fields.S32(NEXT_SIBLING);
  record.depth = fields.U8(DEPTH);
  // Any byte value passes this cast, so a state may be none of the named ones; RecordFile compares
  // it with the one it expects.
  record.state = static_cast<RecordState>(fields.U8(STATE));
  record.firstFile = fields.S32(FIRST_FILE);
  return record;
}

void IntegrityDirRecord::Encode(const RecordLayout& layout, ByteSpan stored) const {
  using namespace dir_field;
  const ByteSpan fields = EncodeIdentity(*this, layout, stored, '\0');
  // NO_RECORD goes out as 0xFFFFFFFF, and S32 turns it back into -1.
  fields.SetU32(PARENT, parent);
  fields.SetU32(FIRST_CHILD, firstChild);
  fields.SetU32(PREV_SIBLING, prev);
  fields.SetU32(NEXT_SIBLING, next);
  fields.SetU8(DEPTH, depth);
  fields.SetU8(STATE, state);
  fields.SetU32(FIRST_FILE, firstFile);
}

IntegrityFileRecord IntegrityFileRecord::Decode(const RecordLayout& layout, ByteView stored) {
  using namespace file_field;
  IntegrityFileRecord record;
  const ByteView fields = DecodeIdentity(record, layout, stored);
  record.prev = fields.S32(PREV);
  record.next = fields.S32(NEXT);
  // Designated initializers must follow the order in which FileChecksums and SampleLengths declare
  // their members.
  record.checksums = {.headTailSumA = fields.U16(HEAD_TAIL_SUM_A),
                      .headTailSumB = fields.U16(HEAD_TAIL_SUM_B),
                      .sampleSumA = fields.U32(SAMPLE_SUM_A),
                      .sampleSumB = fields.U32(SAMPLE_SUM_B),
                      .lengths = {.headLength = fields.S16(HEAD_LENGTH),
                                  .tailLength = fields.S16(TAIL_LENGTH),
                                  .firstSampleLength = fields.S16(FIRST_SAMPLE_LENGTH),
                                  .middleSampleLength = fields.S16(MIDDLE_SAMPLE_LENGTH),
                                  .lastSampleLength = fields.S16(LAST_SAMPLE_LENGTH)},
                      .fileSize = fields.S32(FILE_SIZE)};
  record.reconstructionOffset = fields.S32(RECONSTRUCTION_OFFSET);
  record.state = static_cast<RecordState>(fields.U8(STATE));
  return record;
}

void IntegrityFileRecord::Encode(const RecordLayout& layout, ByteSpan stored) const {
  using namespace file_field;
  const ByteSpan fields = EncodeIdentity(*this, layout, stored, ' ');
  fields.SetU32(PREV, prev);
  fields.SetU32(NEXT, next);
  fields.SetU16(HEAD_TAIL_SUM_A, checksums.headTailSumA);
  fields.SetU16(HEAD_TAIL_SUM_B, checksums.headTailSumB);
  fields.SetU32(SAMPLE_SUM_A, checksums.sampleSumA);
  fields.SetU32(SAMPLE_SUM_B, checksums.sampleSumB);
  // The lengths are signed in memory; writing them unsigned keeps the same 16 bits, which Decode
  // reads back with S16.
  fields.SetU16(HEAD_LENGTH, checksums.lengths.headLength);
  fields.SetU16(TAIL_LENGTH, checksums.lengths.tailLength);
  fields.SetU16(FIRST_SAMPLE_LENGTH, checksums.lengths.firstSampleLength);
  fields.SetU16(MIDDLE_SAMPLE_LENGTH, checksums.lengths.middleSampleLength);
  fields.SetU16(LAST_SAMPLE_LENGTH, checksums.lengths.lastSampleLength);
  fields.SetU32(FILE_SIZE, checksums.fileSize);
  fields.SetU32(RECONSTRUCTION_OFFSET, reconstructionOffset);
  fields.SetU8(STATE, state);
}

}  // namespace kavalon
