/*
 * Converts between single bytes, Unicode characters and UTF-8. The tables drive ToUnicode, and
 * FromUnicode searches by calling it, so the two directions cannot disagree. Whole texts pass
 * through char32_t: ToUtf8 maps and appends byte by byte, while FromUtf8 decodes everything first
 * and then maps back. A decoding or mapping that fails gives none for the whole text, not the part
 * converted so far.
 */
#include "base/code_page.h"

namespace kavalon {
namespace {

constexpr uint8_t FIRST_HIGH_BYTE = 0x80;

constexpr std::u32string_view OEM_HIGH_HALF =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// ToUnicode indexes the table unchecked with byte - 80h, so all 128 entries must be there.
static_assert(OEM_HIGH_HALF.size() == 128);

constexpr std::u32string_view CONTROL_GLYPHS = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
static_assert(CONTROL_GLYPHS.size() == 32);

// From A0h on, code page 1252 is Unicode.
constexpr char32_t ANSI_80_TO_9F[] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// How many bytes follow a UTF-8 lead byte; -1 when it is none.
int TrailingBytes(uint8_t lead) {
  if (lead < 0x80) return 0;
  if (lead < 0xC0) return -1;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  return lead < 0xF8 ? 3 : -1;
}

}  // namespace

char32_t ToUnicode(CodePage page, uint8_t byte) {
  if (byte < FIRST_HIGH_BYTE) return byte;
  if (page == CodePage::OEM) return OEM_HIGH_HALF[byte - FIRST_HIGH_BYTE];
  // Bytes that 1252 leaves undefined, such as 81h, stand for their own number in the table, so
  // each byte has a character.
  return byte < 0xA0 ? ANSI_80_TO_9F[byte - FIRST_HIGH_BYTE] : byte;
}

std::optional<uint8_t> FromUnicode(CodePage page, char32_t character) {
  if (character < FIRST_HIGH_BYTE) return static_cast<uint8_t>(character);
  // The counter is an int because a uint8_t could never pass 255, and the loop would not end.
  for (int byte = FIRST_HIGH_BYTE; byte <= UINT8_MAX; ++byte) {
    if (ToUnicode(page, byte) == character) return byte;
  }
  return std::nullopt;
}

char32_t ScreenGlyph(uint8_t byte) {
  if (byte < CONTROL_GLYPHS.size()) return CONTROL_GLYPHS[byte];
  // 7Fh lies between the two tables, and ToUnicode would return the control character DEL for it.
  return byte == 0x7F ? U'⌂' : ToUnicode(CodePage::OEM, byte);
}

void AppendUtf8(std::string& text, char32_t character) {
  static constexpr uint8_t LEAD_MARKS[] = {0x00, 0xC0, 0xE0, 0xF0};
  const int trailing = (character >= 0x80) + (character >= 0x800) + (character >= 0x10000);
  // For 20ACh, trailing is 2: the lead is E0h | 2 = E2h, and the loop adds 82h and ACh, highest
  // bits first.
  text += static_cast<char>(LEAD_MARKS[trailing] | character >> 6 * trailing);
  for (int i = trailing - 1; i >= 0; --i) text += static_cast<char>(0x80 | (character >> 6 * i & 0x3F));
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  static constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  std::u32string characters;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    const int trailing = TrailingBytes(lead);
    // The lead is already consumed, so this keeps the loop below inside the text when a sequence
    // is cut short.
    if (trailing < 0 || at + trailing > text.size()) return std::nullopt;
    // The shift binds tighter than &: with two trailing bytes the mask is 3Fh >> 2 = 0Fh, so E2h
    // gives 2.
    char32_t character = trailing == 0 ? lead : lead & 0x3F >> trailing;
    for (int i = 0; i < trailing; ++i, ++at) {
      if ((text[at] & 0xC0) != 0x80) return std::nullopt;
      character = character << 6 | (text[at] & 0x3F);
    }
    const bool isSurrogate = character >= 0xD800 && character <= 0xDFFF;
    // SMALLEST refuses overlong forms: C0h 80h decodes to 0, but a two-byte form must hold at
    // least 80h.
    if (character < SMALLEST[trailing] || character > 0x10FFFF || isSurrogate) return std::nullopt;
    characters += character;
  }
  return characters;
}

std::string ToUtf8(CodePage page, std::string_view text) {
  std::string result;
  for (const char byte : text) AppendUtf8(result, ToUnicode(page, byte));
  return result;
}

std::optional<std::string> FromUtf8(CodePage page, std::string_view text) {
  const std::optional<std::u32string> characters = DecodeUtf8(text);
  if (!characters) return std::nullopt;
  std::string result;
  for (const char32_t character : *characters) {
    const std::optional<uint8_t> byte = FromUnicode(page, character);
    if (!byte) return std::nullopt;
    result += static_cast<char>(*byte);
  }
  return result;
}

std::string WithoutControlCharacters(std::string_view text) {
  constexpr char REPLACEMENT = '?';
  // C0, DEL and C1. Among single bytes, C1 is what some terminals take for control characters too.
  const auto isControl = [](char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
  };
  std::string result;
  if (const std::optional<std::u32string> characters = DecodeUtf8(text)) {
    for (const char32_t character : *characters)
      AppendUtf8(result, isControl(character) ? REPLACEMENT : character);
    return result;
  }
  // Where char is signed, a high byte without the cast would become a huge char32_t and slip past
  // the test.
  for (const char byte : text) result += isControl(static_cast<uint8_t>(byte)) ? REPLACEMENT : byte;
  return result;
}

}  // namespace kavalon
