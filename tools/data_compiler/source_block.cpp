/*
 * Hands out the settings of one block and converts their text into checked values. Taking a
 * setting removes it from the unread ones, so what remains when RejectTheRest runs is an unknown
 * key or a repetition; that call has to come last. The conversions do not stop at a bad value:
 * they add an error to the shared list and return something the caller can go on with, so one run
 * can report many errors. Whoever uses the results must first see that the list is empty.
 */
#include "tools/data_compiler/source_block.h"

#include <algorithm>
#include <charconv>

#include "base/format.h"
#include "base/text.h"
#include "engine/data/records.h"

namespace kavalon {
namespace {

// White space is dropped, not just evened out, so "COM offset" equals "comoffset".
bool SameWords(std::string_view a, std::string_view b) {
  return EqualsIgnoringCase(WithoutWhiteSpace(a), WithoutWhiteSpace(b));
}

// The digits must make up the whole text. Empty text, a stray blank, a "0x" prefix and a value too
// large for the type all give nullopt.
template <typename Value>
std::optional<Value> ParseDigits(std::string_view text, int base) {
  Value value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Bytes> ParseBytes(std::string_view text) {
  Bytes bytes;
  while (!(text = TrimLeft(text)).empty()) {
    size_t used = 2;
    if (text.front() == '"') {
      const size_t close = text.find('"', 1);
      if (close == std::string_view::npos) return std::nullopt;
      Append(bytes, AsBytes(text.substr(1, close - 1)));
      used = close + 1;
    } else {
      const std::string_view pair = text.substr(0, used);
      const std::optional<uint8_t> byte = pair == "??" ? WILDCARD_BYTE : ParseDigits<uint8_t>(pair, 16);
      // A single digit left at the end would parse as a number, so the length is checked too.
      if (pair.size() < used || !byte) return std::nullopt;
      bytes.push_back(*byte);
    }
    text.remove_prefix(used);
  }
  return bytes;
}

std::string Range(int64_t lowest, int64_t highest) {
  return std::to_string(lowest) + (lowest == highest ? "" : " to " + std::to_string(highest));
}

}  // namespace

bool SourceBlock::Is(std::string_view kind) const { return SameWords(heading_.section, kind); }

bool SourceBlock::HasKey(const IniLine& setting, std::string_view key) { return SameWords(setting.key, key); }

void SourceBlock::Error(const IniLine& line, std::string_view message) {
  errors_.push_back(
      Format("%s:%d: %s", std::string(fileName_).c_str(), line.number, std::string(message).c_str()));
}

std::optional<IniLine> SourceBlock::Take(std::string_view key) {
  const auto found =
      std::find_if(unread_.begin(), unread_.end(), [&](const IniLine& line) { return HasKey(line, key); });
  if (found == unread_.end()) return std::nullopt;
  // Copied before erase destroys the element. Only the first match goes; a second one stays behind
  // for RejectTheRest.
  IniLine line = *found;
  unread_.erase(found);
  return line;
}

std::optional<IniLine> SourceBlock::TakeRequired(std::string_view key) {
  std::optional<IniLine> line = Take(key);
  // There is no line to point at, so the error names the block's heading.
  if (!line) Error("\"" + std::string(key) + "\" is missing");
  return line;
}

std::vector<IniLine> SourceBlock::TakeAll(size_t limit, std::string_view key, std::string_view otherKey) {
  // The test is reversed to gather the wanted lines at the back, where they can be cut off. The
  // partition must be stable because the order of the lines can carry meaning, as with "At" and
  // "Bytes" in a sector image.
  const auto taken = std::stable_partition(unread_.begin(), unread_.end(), [&](const IniLine& line) {
    return !HasKey(line, key) && (otherKey.empty() || !HasKey(line, otherKey));
  });
  std::vector<IniLine> lines(taken, unread_.end());
  unread_.erase(taken, unread_.end());
  // With a limit of 4 the error points at the fifth line. The surplus lines are still returned.
  if (lines.size() > limit) Error(lines[limit], Format("at most %zu of these fit", limit));
  return lines;
}

void SourceBlock::RejectTheRest() {
  for (const IniLine& line : unread_) Error(line, "unknown or repeated setting");
}

// "10h" is 16 and "-10h" is -16, while "1F" without the h is an error. The 0 returned after an
// error suits only ranges that contain 0.
int64_t SourceBlock::NumberIn(const IniLine& line, std::string_view text, int64_t lowest, int64_t highest) {
  text = Trim(text);
  const bool hexadecimal = EndsWithIgnoringCase(text, "h");
  if (hexadecimal) text.remove_suffix(1);
  const std::optional<int64_t> value = ParseDigits<int64_t>(text, hexadecimal ? 16 : 10);
  if (value && *value >= lowest && *value <= highest) return *value;
  Error(line, "expected a number from " + Range(lowest, highest));
  return 0;
}

std::vector<uint16_t> SourceBlock::WordsIn(const IniLine& line, size_t least, size_t most) {
  std::vector<uint16_t> words;
  for (const std::string_view text : Split(line.value, ','))
    words.push_back(NumberIn(line, text, 0, UINT16_MAX));
  if (words.size() < least || words.size() > most) {
    Error(line, "expected " + Range(least, most) + " numbers");
    // Callers index the first numbers without checking, so at least that many must come back. Too
    // long a list is cut to the least as well.
    words.resize(least);
  }
  return words;
}

Bytes SourceBlock::BytesIn(const IniLine& line, size_t least, size_t most) {
  const std::optional<Bytes> bytes = ParseBytes(line.value);
  if (bytes && bytes->size() >= least && bytes->size() <= most) return *bytes;
  Error(line,
        bytes ? "expected " + Range(least, most) + " bytes" : "expected hexadecimal pairs, ?? or \"text\"");
  // Callers may rely on the least size even after an error: ReadSignature takes the front of its
  // entry byte directly.
  return Bytes(least);
}

std::string SourceBlock::NameIn(const IniLine& line, size_t fieldWidth) {
  if (line.value.empty() || line.value.size() >= fieldWidth) {
    Error(line, "expected a name of " + Range(1, fieldWidth - 1) + " characters");
  }
  // An unsuitable name is returned unchanged, and only the noted error tells.
  return line.value;
}

size_t SourceBlock::ChoiceIn(const IniLine& line, const std::vector<std::string_view>& choices) {
  std::string list;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (SameWords(line.value, choices[i])) return i;
    list.append(i == 0 ? "" : ", ").append(choices[i]);
  }
  Error(line, "expected one of: " + list);
  // The same result as for the first choice, so only the error list tells them apart.
  return 0;
}

uint16_t SourceBlock::RequiredWord(std::string_view key) {
  const std::optional<IniLine> line = TakeRequired(key);
  return line ? NumberIn(*line, line->value, 0, UINT16_MAX) : 0;
}

Bytes SourceBlock::RequiredBytes(std::string_view key, size_t least, size_t most) {
  const std::optional<IniLine> line = TakeRequired(key);
  return line ? BytesIn(*line, least, most) : Bytes(least);
}

std::string SourceBlock::RequiredName(size_t fieldWidth) {
  const std::optional<IniLine> line = TakeRequired("Name");
  return line ? NameIn(*line, fieldWidth) : "";
}

size_t SourceBlock::RequiredChoice(std::string_view key, const std::vector<std::string_view>& choices) {
  const std::optional<IniLine> line = TakeRequired(key);
  return line ? ChoiceIn(*line, choices) : 0;
}

}  // namespace kavalon
