#include "platform/dos/fat/long_names.h"

#include "base/code_page.h"

namespace kavalon {
namespace {

constexpr size_t UNIT_OFFSETS[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr size_t PART_UNITS = std::size(UNIT_OFFSETS);
constexpr size_t MAX_PARTS = 20;
constexpr size_t CHECKSUM = 0x0D;
constexpr uint8_t LAST_PART = 0x40;
constexpr char16_t PADDING = 0xFFFF;

constexpr char32_t HIGH_SURROGATES = 0xD800;
constexpr char32_t LOW_SURROGATES = 0xDC00;
constexpr char32_t SURROGATE_COUNT = 0x400;
constexpr char32_t FIRST_PAIRED = 0x10000;
constexpr char32_t REPLACEMENT = 0xFFFD;

uint8_t ChecksumOf(const FatSlot& slot) {
  uint8_t sum = 0;
  for (const uint8_t byte : slot.RawName()) sum = RotateByteRight(sum, 1) + byte;
  return sum;
}

std::string FromUtf16(const std::u16string& units) {
  const auto isIn = [](char32_t surrogates, char32_t unit) { return unit - surrogates < SURROGATE_COUNT; };
  std::string text;
  for (size_t at = 0; units[at] != 0; ++at) {
    char32_t character = units[at];
    if (isIn(HIGH_SURROGATES, character) && isIn(LOW_SURROGATES, units[at + 1])) {
      character =
          FIRST_PAIRED + (character - HIGH_SURROGATES) * SURROGATE_COUNT + (units[++at] - LOW_SURROGATES);
    } else if (isIn(HIGH_SURROGATES, character) || isIn(LOW_SURROGATES, character)) {
      character = REPLACEMENT;
    }
    AppendUtf8(text, character);
  }
  return text;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  for (const char32_t character : DecodeUtf8(text).value_or(U"")) {
    if (character < FIRST_PAIRED) {
      units += static_cast<char16_t>(character);
    } else {
      units += static_cast<char16_t>(HIGH_SURROGATES + (character - FIRST_PAIRED) / SURROGATE_COUNT);
      units += static_cast<char16_t>(LOW_SURROGATES + character % SURROGATE_COUNT);
    }
  }
  return units;
}

}  // namespace

LongName ReadLongName(ByteView slots, size_t index) {
  const uint8_t checksum = ChecksumOf(FatSlot(slots.Sub(index * SLOT_LENGTH)));
  std::u16string units;
  for (size_t number = 1; number <= std::min(index, MAX_PARTS); ++number) {
    const ByteView part = slots.Sub((index - number) * SLOT_LENGTH, SLOT_LENGTH);
    if (!FatSlot(part).IsLongNamePart() || (part.U8(0) | LAST_PART) != (number | LAST_PART) ||
        part.U8(CHECKSUM) != checksum)
      break;
    for (const size_t offset : UNIT_OFFSETS) units += static_cast<char16_t>(part.U16(offset));
    if (part.U8(0) & LAST_PART) return {FromUtf16(units), number};
  }
  return {};
}

Bytes LongNameSlots(std::string_view text, const FatSlot& owner) {
  std::u16string units = ToUtf16(text);
  const size_t count = (units.size() + PART_UNITS - 1) / PART_UNITS;
  units += u'\0';
  units.resize(count * PART_UNITS, PADDING);

  Bytes slots(count * SLOT_LENGTH);
  for (size_t number = 1; number <= count; ++number) {
    const ByteSpan part = ByteSpan(slots).Sub((count - number) * SLOT_LENGTH);
    part.SetU8(0, number == count ? number | LAST_PART : number);
    part.SetU8(FatSlot::ATTRIBUTES, FatSlot::LONG_NAME_ATTRIBUTES);
    part.SetU8(CHECKSUM, ChecksumOf(owner));
    for (size_t unit = 0; unit < PART_UNITS; ++unit)
      part.SetU16(UNIT_OFFSETS[unit], units[(number - 1) * PART_UNITS + unit]);
  }
  return slots;
}

}  // namespace kavalon
