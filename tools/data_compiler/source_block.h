// One [block] of a virus source, and the values of its settings. A value that is missing or wrong is noted as
// an error with its file and line, and a harmless one is returned in its place.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/ini.h"

namespace kavalon {

class SourceBlock {
 public:
  SourceBlock(std::string_view fileName, IniLine heading, std::vector<std::string>& errors)
      : fileName_(fileName), heading_(std::move(heading)), errors_(errors) {}

  void Add(const IniLine& setting) { unread_.push_back(setting); }
  // Kinds and keys compare without regard to case and white space.
  bool Is(std::string_view kind) const;
  static bool HasKey(const IniLine& setting, std::string_view key);

  void Error(std::string_view message) { Error(heading_, message); }
  void Error(const IniLine& line, std::string_view message);

  // Each setting can be taken once.
  std::optional<IniLine> Take(std::string_view key);
  std::optional<IniLine> TakeRequired(std::string_view key);
  // Those with either key, in their order. More than the limit is an error.
  std::vector<IniLine> TakeAll(size_t limit, std::string_view key, std::string_view otherKey = {});
  // Whatever was not taken is unknown or repeated.
  void RejectTheRest();

  // Decimal, or hexadecimal with a trailing h.
  int64_t NumberIn(const IniLine& line, std::string_view text, int64_t lowest, int64_t highest);
  // So many 16-bit numbers with commas between them; those beyond the least may be missing.
  std::vector<uint16_t> WordsIn(const IniLine& line, size_t least, size_t most);
  // Hexadecimal pairs, "quoted text", and ?? for the wildcard.
  Bytes BytesIn(const IniLine& line, size_t least, size_t most);
  // One that fits a field of the width together with its NUL.
  std::string NameIn(const IniLine& line, size_t fieldWidth);
  // The position of the value among the choices.
  size_t ChoiceIn(const IniLine& line, const std::vector<std::string_view>& choices);

  template <typename Value>
  std::optional<Value> OptionalNumber(std::string_view key,
                                      Value highest = std::numeric_limits<Value>::max()) {
    const std::optional<IniLine> line = Take(key);
    if (!line) return std::nullopt;
    return static_cast<Value>(NumberIn(*line, line->value, std::numeric_limits<Value>::min(), highest));
  }
  // 0 when it is not there.
  uint16_t Word(std::string_view key, uint16_t highest = UINT16_MAX) {
    return OptionalNumber<uint16_t>(key, highest).value_or(0);
  }
  uint16_t RequiredWord(std::string_view key);
  Bytes RequiredBytes(std::string_view key, size_t least, size_t most);
  std::string RequiredName(size_t fieldWidth);
  size_t RequiredChoice(std::string_view key, const std::vector<std::string_view>& choices);

 private:
  std::string_view fileName_;
  IniLine heading_;
  std::vector<IniLine> unread_;
  std::vector<std::string>& errors_;
};

}  // namespace kavalon
