#include "platform/dos/fat/fat_slot.h"

#include "base/text.h"
#include "platform/bios/clock.h"
#include "platform/dos/names/name_rules.h"

namespace kavalon {
namespace {

constexpr uint8_t KNOWN_ATTRIBUTES = 0x3F;
constexpr uint8_t LOWER_CASE_STEM = 0x08;
constexpr uint8_t LOWER_CASE_EXTENSION = 0x10;
// Stands for a first character that would mark the slot as erased.
constexpr uint8_t ESCAPED_MARK = 0x05;

std::string Unpadded(ByteView field, bool inLowerCase = false) {
  const std::string_view text = field.AsText().substr(0, field.AsText().find_last_not_of(' ') + 1);
  return inLowerCase ? ToLower(text) : std::string(text);
}

}  // namespace

bool FatSlot::IsLongNamePart() const { return (Attributes() & KNOWN_ATTRIBUTES) == LONG_NAME_ATTRIBUTES; }

bool FatSlot::IsEntry() const {
  if (IsErased() || IsLongNamePart() || IsLabel()) return false;
  return !IsDirectory() || (Name() != "." && Name() != "..");
}

std::string FatSlot::Label() const { return Unpadded(RawName()); }

std::string FatSlot::Name() const {
  StoredName raw = RawName();
  if (raw[0] == ESCAPED_MARK) raw[0] = SLOT_ERASED_MARK;
  const uint8_t caseNote = View().U8(CASE_NOTE);
  return JoinName(Unpadded(ByteView(raw).Sub(0, MAX_STEM_LENGTH), caseNote & LOWER_CASE_STEM),
                  Unpadded(ByteView(raw).Sub(MAX_STEM_LENGTH), caseNote & LOWER_CASE_EXTENSION));
}

void FatSlot::SetName(std::string_view name) {
  const NameParts parts = SplitName(name);
  Span().Sub(0, NAME_LENGTH).Fill(' ');
  Span().Put(0, AsBytes(parts.stem));
  Span().Put(MAX_STEM_LENGTH, AsBytes(parts.extension));
  if (IsErased()) bytes_[0] = ESCAPED_MARK;
  Span().SetU8(CASE_NOTE, 0);
}

void FatSlot::Touch(FileAttributes attributes) {
  SetTime(DosTimestamp::From(SystemClock().LocalTime()));
  SetAttributes(Attributes() | attributes);
}

}  // namespace kavalon
