// The two single-byte code pages of the package, and UTF-8 for the world outside.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavalon {

enum class CodePage {
  OEM,   // 437: the text screen, short names and the DOS programs' texts
  ANSI,  // 1252: long names and the Windows programs' texts
};

// Bytes below 80h are ASCII in both, control characters included.
char32_t ToUnicode(CodePage page, uint8_t byte);
std::optional<uint8_t> FromUnicode(CodePage page, char32_t character);

// The picture that the text screen shows for a byte. It is never a control character.
char32_t ScreenGlyph(uint8_t byte);

void AppendUtf8(std::string& text, char32_t character);
// None for bytes that are not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::string ToUtf8(CodePage page, std::string_view text);
// None when the text is not UTF-8 or holds a character that the code page lacks.
std::optional<std::string> FromUtf8(CodePage page, std::string_view text);

// A text for a terminal, in UTF-8 or in a set of single bytes: each control character, and each byte from
// 80h to 9Fh that is not part of a UTF-8 character, becomes '?'. Everything else stays.
std::string WithoutControlCharacters(std::string_view text);

}  // namespace kavalon
