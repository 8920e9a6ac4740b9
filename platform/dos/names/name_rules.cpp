/*
 * Derives long and short DOS names from stored names, folds their case and matches them against
 * patterns. A stored name is first brought into a code page, ANSI for the long form and OEM for
 * the short one, and an empty string says that it has no such form. SplitName settles where the
 * extension begins, for short names and matching alike. Matching compares bytes, so both sides
 * must be folded before.
 */
#include "platform/dos/names/name_rules.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon {
namespace {

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The letters from à to þ lie 0x20 above their capitals, with ÷ among them as no letter. The three
// in the next line follow directly after theirs. Others, such as ß, stay as they are.
char32_t CapitalOf(char32_t letter) {
  if (letter >= U'à' && letter <= U'þ' && letter != U'÷') return letter - (U'à' - U'À');
  if (letter == U'š' || letter == U'œ' || letter == U'ž') return letter - 1;
  return letter == U'ÿ' ? U'Ÿ' : letter;
}

bool IsShortNameCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || !IsAscii(c) ||
         std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsShortNamePart(std::string_view part, size_t maxLength) {
  return part.size() <= maxLength && std::all_of(part.begin(), part.end(), IsShortNameCharacter);
}

// Empty when the code page lacks one of its characters.
std::string InCodePage(std::string_view storedName, CodePage page) {
  if (std::all_of(storedName.begin(), storedName.end(), IsAscii)) return std::string(storedName);
  return FromUtf8(page, storedName).value_or("");
}

// As in DOS, a '?' also matches nothing at the end of the text.
bool MatchesWildcards(std::string_view text, std::string_view pattern) {
  size_t at = 0;
  size_t patternAt = 0;
  size_t afterStar = 0;
  size_t starReach = 0;
  while (at < text.size()) {
    const char wanted = patternAt < pattern.size() ? pattern[patternAt] : '\0';
    if (wanted == '*') {
      // Remembers where the pattern goes on after the star, which is at least 1, so that 0 means
      // no star yet.
      afterStar = ++patternAt;
      starReach = at;
    } else if (wanted == '?' || wanted == text[at]) {
      ++patternAt;
      ++at;
    } else if (afterStar != 0) {
      // On a mismatch the last star takes one more character and the rest is tried again. For
      // "ABAC" and "*AC" the star first takes nothing, then "A", then "AB", after which "AC" fits.
      patternAt = afterStar;
      at = ++starReach;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of("*?", patternAt) == std::string_view::npos;
}

// A pattern without a dot has an empty extension, so "*" matches "README" but not "README.TXT".
bool MatchesByParts(std::string_view name, std::string_view pattern) {
  const NameParts parts = SplitName(name);
  const NameParts wanted = SplitName(pattern);
  return MatchesWildcards(parts.stem, wanted.stem) && MatchesWildcards(parts.extension, wanted.extension);
}

}  // namespace

std::string FoldCase(std::string_view name, NameStyle style) {
  const CodePage page = CodePageOf(style);
  std::string folded(name);
  for (char& c : folded) {
    // One byte is replaced by one byte, so the length stays. A letter whose capital is not in the
    // code page is left alone.
    c = IsAscii(c) ? ToUpper(c)
                   : static_cast<char>(FromUnicode(page, CapitalOf(ToUnicode(page, c))).value_or(c));
  }
  return folded;
}

// The last dot counts, so "a.tar.gz" parts into "a.tar" and "gz". Dots at the start belong to the
// stem: ".profile" has no extension. The parts are views into the argument and must not outlive
// it.
NameParts SplitName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < name.find_first_not_of('.')) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string JoinName(std::string_view stem, std::string_view extension) {
  std::string name(stem);
  if (!extension.empty()) name.append(".").append(extension);
  return name;
}

bool IsValidLongName(std::string_view name) {
  return name.size() <= MAX_LONG_NAME_LENGTH && IsPlainFileName(name) && name.back() != '.' &&
         name.back() != ' ';
}

std::string LongNameOf(std::string_view storedName) {
  std::string name = InCodePage(storedName, CodePage::ANSI);
  if (!IsValidLongName(name)) name.clear();
  return name;
}

// The lengths count OEM bytes, not those of the stored name. A second dot ends up in the stem,
// where it is not allowed, so "a.tar.gz" has no short name of its own. The dot at the end is
// tested apart, as splitting "abc." would lose it.
std::string ShortNameOf(std::string_view storedName) {
  const std::string name = InCodePage(storedName, CodePage::OEM);
  const NameParts parts = SplitName(name);
  const bool fits = !name.ends_with('.') && IsShortNamePart(parts.stem, MAX_STEM_LENGTH) &&
                    IsShortNamePart(parts.extension, MAX_EXTENSION_LENGTH);
  return fits ? FoldCase(name, NameStyle::SHORT) : std::string();
}

// "My Document.text" becomes "MYDOCU~1.TEX". The number is fixed, with no look at other names in
// the folder.
std::string EmulatorShortNameOf(std::string_view hostName) {
  constexpr std::string_view FIRST_OF_ITS_KIND = "~1";
  std::string name;
  std::copy_if(hostName.begin(), hostName.end(), std::back_inserter(name), [](char c) { return c != ' '; });
  while (name.ends_with('.')) name.pop_back();
  const NameParts parts = SplitName(name);
  // A name that lost a blank or a dot gets the number even if it is short enough: "A B.TXT"
  // becomes "AB~1.TXT".
  if (name == hostName && parts.stem.size() <= MAX_STEM_LENGTH &&
      parts.extension.size() <= MAX_EXTENSION_LENGTH)
    return ToUpper(name);
  const std::string_view kept = parts.stem.substr(0, MAX_STEM_LENGTH - FIRST_OF_ITS_KIND.size());
  return ToUpper(JoinName(std::string(kept) + std::string(FIRST_OF_ITS_KIND),
                          parts.extension.substr(0, MAX_EXTENSION_LENGTH)));
}

// Leaves out what does not fit instead of failing: six characters of "My file+1" are "MYFILE". The
// answer may be shorter than asked for, or empty.
std::string ShortNameCharacters(std::string_view text, size_t count) {
  std::string kept;
  for (const char c : text) {
    if (kept.size() < count && IsAscii(c) && IsShortNameCharacter(c)) kept += ToUpper(c);
  }
  return kept;
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool MatchesPattern(const Entry& entry, std::string_view pattern, NameStyle style) {
  if (pattern == "*.*") return true;
  const std::string wanted = FoldCase(pattern, style);
  // The short name is tried in both styles, so a program that uses long names finds a file by
  // either.
  if (MatchesByParts(entry.shortName, wanted)) return true;
  if (style == NameStyle::SHORT) return false;
  const std::string name = FoldCase(entry.longName, style);
  // The second test lets "README.*" find "README", which has no dot for the whole pattern to
  // match.
  return MatchesWildcards(name, wanted) || (wanted.ends_with(".*") && MatchesByParts(name, wanted));
}

}  // namespace kavalon
