// Where each field of a record lies in its row, and what a sound record keeps to.
#pragma once

#include <optional>
#include <type_traits>

#include "engine/data/record_fields.h"
#include "engine/data/records.h"
#include "engine/state.h"

namespace kavalon {

// A row of one of the lists of numbers.
void Layout(auto& fields, uint16_t& number) { fields.Number(0, number); }

// Offsets are bytes within the row, and a number is as wide as its member, so changing a member's
// type changes the format. Here 2 + 2 + 4 fill the 8 bytes of SIZE.
void Layout(auto& fields, SignatureEntry& entry) {
  fields.Number(0, entry.comOffset);
  fields.Number(2, entry.exeOffset);
  fields.Array(4, entry.preCheck);
}

void Layout(auto& fields, FirstByteBucket& bucket) {
  fields.Number(0, bucket.start);
  fields.Number(2, bucket.count);
}

void Layout(auto& fields, SignatureRecord& record) {
  fields.Number(0, record.virusNumber);
  fields.Number(2, record.comOffset);
  fields.Number(4, record.exeOffset);
  fields.Number(6, record.length);
  fields.Array(7, record.tail);
  // ComparedBytes takes its length from this field, which must therefore stay within the 13 bytes
  // of the tail.
  fields.Require(record.length <= MAX_SIGNATURE_TAIL);
}

void Layout(auto& fields, FileSearchLink& link) {
  fields.Number(0, link.recordIndex);
  fields.Number(2, link.virusNumber);
}

// Bytes 0 and 1 are not carried. A sound name has at most 24 characters, as its NUL must fit in
// the field.
void Layout(auto& fields, VirusNameRecord& record) { fields.Name(2, NAME_FIELD_SIZE, record.name); }

void Layout(auto& fields, CureRecord& record) {
  ExeCureDescriptor& exe = record.exeDescriptor;
  fields.Number(2, record.exeRoutineId);
  fields.Number(4, exe.csDistance);
  fields.Number(6, exe.ipDistance);
  fields.Number(8, exe.ssDistance);
  fields.Number(10, exe.spDistance);
  fields.Number(12, exe.virusLength);
  fields.Number(14, exe.extraRoutineId);

  ComCureDescriptor& com = record.comDescriptor;
  // One function serves both directions, so the origin goes through a plain number: filled from
  // the record for a writer, overwritten by a reader, and put back below. The range is tested on
  // this number. A record with a COM routine passes without that test, and its seekOrigin may then
  // be out of range.
  auto origin = static_cast<uint16_t>(com.seekOrigin);
  fields.Number(16, record.comRoutineId);
  fields.Number(18, com.preRoutineId);
  fields.Number(20, com.seekOffset);
  fields.Number(24, com.readCount);
  fields.Number(26, origin);
  fields.Number(28, com.writeCount);
  fields.Number(30, com.virusLength);
  fields.Number(32, com.postRoutineId);
  com.seekOrigin = static_cast<SeekOrigin>(origin);
  // A record that names a routine never uses its descriptor.
  fields.Require(record.comRoutineId != 0 ||
                 (origin <= static_cast<uint16_t>(SeekOrigin::END) && com.readCount <= SCAN_BUFFER_SIZE &&
                  com.writeCount <= SCAN_BUFFER_SIZE));
}

void Layout(auto& fields, MacroVirusRecord& record) {
  fields.Name(2, NAME_FIELD_SIZE, record.name);
  fields.Number(27, record.nameCount);
  fields.Number(31, record.nameMode);
  fields.Array(33, record.text);
  // This count later sizes the list of MacroVirusNames, whose row has room for 23 names: 23 * 25 =
  // 575 of 594 bytes.
  fields.Require(record.nameCount <= MAX_MACRO_NAMES);
}

// Only the first 2 of the row's 44 bytes are carried.
void Layout(auto& fields, MacroKeyRecord& record) { fields.Number(0, record.textLength); }

// The row does not say how many names it holds: the list must have its size already.
void Layout(auto& fields, MacroVirusNames& record) {
  for (size_t i = 0; i < record.names.size(); ++i) {
    fields.Name(i * NAME_FIELD_SIZE, NAME_FIELD_SIZE, record.names[i]);
  }
}

void Layout(auto& fields, SuspiciousMacroName& record) {
  fields.Name(0, SuspiciousMacroName::SIZE, record.name);
}

void Layout(auto& fields, BootSignatureRecord& record) {
  // The count lies behind the pattern but must be handled first, because a reader sizes the
  // pattern by it and Items fills just that size. A stored 17 is cut to 16 and makes the row
  // unsound; 0 is refused below.
  fields.template Count<uint8_t>(18, MAX_BOOT_PATTERN, record.pattern);
  fields.Items(2, record.pattern);
  fields.Name(19, NAME_FIELD_SIZE, record.name);
  fields.Require(!record.pattern.empty());
}

// Takes 8 bytes from the offset on, so the two locators of a BootCureRecord fill bytes 4 to 11 and
// 12 to 19.
void Layout(auto& fields, size_t offset, BootSectorLocator& locator) {
  fields.Number(offset, locator.head);
  fields.Number(offset + 2, locator.cylinder);
  fields.Number(offset + 4, locator.sector);
  fields.Number(offset + 6, locator.locatorId);
}

void Layout(auto& fields, BootCureRecord& record) {
  fields.Number(0, record.recordIndex);
  fields.Number(2, record.bootCureId);
  Layout(fields, 4, record.diskette);
  Layout(fields, 12, record.hardDisk);
}

void Layout(auto& fields, MemoryVirusRecord& record) {
  fields.Name(0, NAME_FIELD_SIZE, record.name);
  fields.Number(25, record.placement);
  fields.Number(26, record.paragraphs);
  fields.Number(28, record.segment);
  fields.template Count<uint16_t>(50, MAX_MEMORY_SIGNATURE, record.signature);
  fields.Items(30, record.signature);
  fields.Number(52, record.signatureOffset);
  fields.Number(54, record.kilobytes);
  fields.template Count<uint8_t>(56, MAX_MEMORY_PATCHES, record.patches);
  // The list is already cut to MAX_MEMORY_PATCHES, so even a bad count stays in the row: four
  // patches of 6 bytes end at 57 + 24 = 81, which is SIZE.
  for (size_t i = 0; i < record.patches.size(); ++i) {
    fields.Number(57 + 6 * i, record.patches[i].kind);
    fields.Number(59 + 6 * i, record.patches[i].a);
    fields.Number(61 + 6 * i, record.patches[i].b);
  }
  fields.Require(!record.signature.empty());
}

void Layout(auto& fields, MemoryPatternRecord& record) {
  fields.Number(0, record.paragraphs);
  fields.Number(2, record.searchKind);
  fields.Number(4, record.signatureOffset);
  fields.Array(6, record.signature);
  // Five pairs of 4 bytes end at 18 + 20 = 38, where the name begins; a sixth would overlap it.
  fields.template Count<uint16_t>(16, MAX_PATCH_PAIRS, record.patches);
  for (size_t i = 0; i < record.patches.size(); ++i) {
    fields.Number(18 + 4 * i, record.patches[i].source);
    fields.Number(20 + 4 * i, record.patches[i].target);
  }
  fields.Name(38, NAME_FIELD_SIZE, record.name);
}

template <typename Record>
constexpr size_t RowSize() {
  // Plain numbers have no SIZE member; their own width lets the number lists share the table code.
  if constexpr (std::is_integral_v<Record>) {
    return sizeof(Record);
  } else {
    return Record::SIZE;
  }
}

// None when the row is not sound.
template <typename Record>
std::optional<Record> ParseRecord(ByteView row, Record record = {}) {
  FieldReader fields(row);
  // Fills the caller's record, which matters for MacroVirusNames: its list must arrive with the
  // right size. The layout runs to its end even after a failed Require, so soundness is asked only
  // afterwards.
  Layout(fields, record);
  if (!fields.Sound()) return std::nullopt;
  return record;
}

template <typename Record>
void AppendRecord(Bytes& table, Record record) {
  // Starts as zeros, which is what the bytes that no layout names are stored as.
  std::array<uint8_t, RowSize<Record>()> row{};
  FieldWriter fields(row);
  Layout(fields, record);
  Append(table, row);
}

}  // namespace kavalon
