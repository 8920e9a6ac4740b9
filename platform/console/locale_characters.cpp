#include "platform/console/locale_characters.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/code_page.h"
#include "base/text.h"
#include "platform/console/stand_ins.h"

namespace kavalon {
namespace {

constexpr std::u32string_view SOLID = U"█▀▄▌▐";
constexpr const char* ASCII_CODESET = "ANSI_X3.4-1968";
constexpr int FIRST_PRINTABLE = 0x20;
constexpr int RUBOUT = 0x7F;
// Below it a byte of an eight-bit set may be a control character.
constexpr int FIRST_HIGH_PRINTABLE = 0xA0;

bool IsPrintable(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return (value >= FIRST_PRINTABLE && value < RUBOUT) || value >= FIRST_HIGH_PRINTABLE;
}

bool IsUtf8Name(std::string_view codeset) {
  std::string name;
  for (const char c : codeset) {
    if (IsLetter(c) || IsDigit(c)) name += ToLower(c);
  }
  return name == "utf8";
}

// Each byte of the set that stands alone for one character. Lead bytes of longer ones do not.
std::unordered_map<char32_t, char> OwnCharacters(std::string_view codeset) {
  std::unordered_map<char32_t, char> characters;
  const iconv_t converter = iconv_open("UTF-32LE", std::string(codeset).c_str());
  // The library's mark of failure is the pointer -1.
  if (reinterpret_cast<intptr_t>(converter) == -1) return characters;
  for (int byte = FIRST_HIGH_PRINTABLE; byte <= UINT8_MAX; ++byte) {
    char in = static_cast<char>(byte);
    std::array<unsigned char, 8> out{};
    char* from = &in;
    auto* to = reinterpret_cast<char*>(out.data());
    size_t inLeft = 1;
    size_t outLeft = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &from, &inLeft, &to, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) continue;
    const char32_t character = out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
    characters.emplace(character, in);
  }
  iconv_close(converter);
  return characters;
}

// The locale of the user's environment, as setlocale(LC_CTYPE, "") would choose it, without changing the
// process's own: the C library's case rules must stay those of the C locale. A locale that this system
// lacks still names its set, as in en_US.UTF-8, and the terminal is likely to use that set all the same.
std::string CodesetOfEnvironment() {
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr)) {
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
  }
  std::string_view name;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const size_t dot = name.find('.');
  return dot == std::string_view::npos ? ASCII_CODESET
                                       : std::string(name.substr(dot + 1, name.find('@') - dot - 1));
}

}  // namespace

LocaleCharacters::LocaleCharacters(std::string_view codeset, std::optional<LineDrawingSet> lineDrawing)
    : utf8_(IsUtf8Name(codeset)) {
  if (utf8_) return;
  ownCharacters_ = OwnCharacters(codeset);
  lineDrawing_ = std::move(lineDrawing);
  if (!lineDrawing_) return;
  // A byte that a terminal would take for a control character is no use as a picture.
  for (char& shown : lineDrawing_->characters) {
    if (!IsPrintable(shown)) shown = 0;
  }
}

bool LocaleCharacters::IsSolid(char32_t character) const {
  return utf8_ ? character == SOLID[0] : SOLID.find(character) != std::u32string_view::npos;
}

std::string LocaleCharacters::Preparation() const { return lineDrawing_ ? lineDrawing_->enable : ""; }

void LocaleCharacters::Append(std::string& output, char32_t character, char plain) {
  if (utf8_) return AppendUtf8(output, character);
  if (character >= FIRST_PRINTABLE && character < RUBOUT)
    return AppendPlain(output, static_cast<char>(character));
  if (const auto own = ownCharacters_.find(character); own != ownCharacters_.end()) {
    return AppendPlain(output, own->second);
  }
  if (plain != 0) return AppendPlain(output, plain);
  const StandIn standIn = StandInFor(character);
  const char drawn = lineDrawing_ && standIn.lineDrawing ? lineDrawing_->characters[standIn.lineDrawing] : 0;
  if (drawn == 0) return AppendPlain(output, standIn.ascii);
  if (!std::exchange(drawingLines_, true)) output += lineDrawing_->enter;
  output += drawn;
}

void LocaleCharacters::AppendPlain(std::string& output, char byte) {
  Finish(output);
  output += byte;
}

void LocaleCharacters::Finish(std::string& output) {
  if (std::exchange(drawingLines_, false)) output += lineDrawing_->leave;
}

std::string LocaleCharacters::ScreenText(std::string_view bytes) {
  std::u32string characters;
  for (const char byte : bytes) characters += byte == '\n' ? U'\n' : ScreenGlyph(byte);
  return Converted(characters);
}

std::string LocaleCharacters::FromUtf8(std::string_view text) {
  return utf8_ ? std::string(text) : Converted(DecodeUtf8(text).value_or(U"?"));
}

std::string LocaleCharacters::Converted(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) {
    if (character == U'\n') {
      Finish(text);
      text += static_cast<char>(character);
    } else {
      Append(text, character);
    }
  }
  Finish(text);
  return text;
}

std::optional<char32_t> LocaleCharacters::CharacterOfByte(char byte) const {
  const auto own = std::find_if(ownCharacters_.begin(), ownCharacters_.end(),
                                [byte](const auto& entry) { return entry.second == byte; });
  return own == ownCharacters_.end() ? std::nullopt : std::optional(own->first);
}

LocaleCharacters LocaleCharactersOfEnvironment(std::optional<LineDrawingSet> lineDrawing) {
  return {CodesetOfEnvironment(), std::move(lineDrawing)};
}

}  // namespace kavalon
