/*
 * Compares, trims, splits and converts text without regard to any file or setting. The trimming
 * and splitting functions return views into the caller's text, which must outlive them, while
 * those that change characters return new strings. Case is ignored through SameLetter alone, and
 * the number readers share ParseNumber.
 */
#include "base/text.h"

#include <algorithm>
#include <charconv>

namespace kavalon {
namespace {

constexpr std::string_view WHITE_SPACE = " \t\r\n";

bool SameLetter(char a, char b) { return ToUpper(a) == ToUpper(b); }

}  // namespace

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpper(c);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLower(c);
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameLetter);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return EqualsIgnoringCase(text.substr(0, start.size()), start);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // An empty part needs its own test: in an empty text, search would return the end, which reads
  // as not found.
  return part.empty() ||
         std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetter) != text.end();
}

std::string_view TrimLeft(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(WHITE_SPACE), text.size()));
}

std::string_view TrimRight(std::string_view text) {
  // For text that is all white space, npos + 1 wraps to 0 and nothing is left.
  return text.substr(0, text.find_last_not_of(WHITE_SPACE) + 1);
}

std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string WithoutWhiteSpace(std::string_view text) {
  std::string result(text);
  std::erase_if(result, [](char c) { return WHITE_SPACE.find(c) != std::string_view::npos; });
  return result;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // The rest is added even when empty, so there is always at least one piece: "A,,B" gives three,
  // "" gives one.
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // A final line end opens no further line: "A\n" is one line, and an empty text has none. back()
  // is valid because Split never returns an empty list.
  if (lines.back().empty()) lines.pop_back();
  for (std::string_view& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

std::string WithDosLineEnds(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    // A line feed that already follows a carriage return gets no second one, so converting twice
    // changes nothing more.
    if (c == '\n' && !converted.ends_with('\r')) converted += '\r';
    converted += c;
  }
  return converted;
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  // from_chars would accept a minus sign and stop quietly at a stray character, so other
  // characters are refused first. Empty text passes this test but fails in from_chars.
  if (!std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  int32_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

int32_t LeadingNumber(std::string_view text) {
  text = TrimLeft(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  // The digits are known to be valid, so none can only mean overflow, which becomes the largest
  // value. Its negative still fits: "-99999999999" gives -2147483647.
  const int32_t value = digits.empty() ? 0 : ParseNumber(digits).value_or(INT32_MAX);
  return negative ? -value : value;
}

}  // namespace kavalon
