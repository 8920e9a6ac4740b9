// Which names DOS can hold, how they compare, and what wildcards match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "platform/dos/names/entry.h"

namespace kavalon {

constexpr size_t MAX_STEM_LENGTH = 8;
constexpr size_t MAX_EXTENSION_LENGTH = 3;
constexpr size_t MAX_LONG_NAME_LENGTH = 255;

constexpr CodePage CodePageOf(NameStyle style) {
  return style == NameStyle::SHORT ? CodePage::OEM : CodePage::ANSI;
}

// Upper case, accented letters included where the code page has their capitals.
std::string FoldCase(std::string_view name, NameStyle style);

struct NameParts {
  std::string_view stem;
  std::string_view extension;  // after the last dot; a dot at the start is part of the stem
};
NameParts SplitName(std::string_view name);
std::string JoinName(std::string_view stem, std::string_view extension);

bool IsValidLongName(std::string_view name);
// Empty when DOS cannot hold the stored name in that style.
std::string LongNameOf(std::string_view storedName);
std::string ShortNameOf(std::string_view storedName);
// The short name that DOS emulators show for a host file in a folder that they run as a drive: blanks left
// out, trailing dots dropped, the extension cut to its first three characters. They number a stem that
// they have to cut by its neighbours, so only its extension is certain.
std::string EmulatorShortNameOf(std::string_view hostName);
// The upper-case ASCII characters of a text that a short name may hold, at most that many.
std::string ShortNameCharacters(std::string_view text, size_t count);

bool HasWildcards(std::string_view name);
// A short name matches stem by stem and extension by extension, so "*" leaves out names with an extension.
// In the long style either of the entry's names may match.
bool MatchesPattern(const Entry& entry, std::string_view pattern, NameStyle style);

}  // namespace kavalon
