// Turns the bytes that a terminal sends into keys and mouse reports.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/input.h"
#include "platform/console/locale_characters.h"

namespace kavalon {

// Mouse reports are in the terminal's cells, counted from 0. What it does not know is dropped whole.
class InputDecoder {
 public:
  // `characters` are those in which the terminal sends what is typed.
  explicit InputDecoder(LocaleCharacters characters = {}) : characters_(std::move(characters)) {}

  std::vector<InputEvent> Feed(std::string_view bytes);

  // The bytes so far end in the middle of a sequence, or with an Esc that may begin one.
  bool IsUnfinished() const { return !pending_.empty(); }
  // Nothing more has come: a lone Esc is the key.
  std::vector<InputEvent> GiveUp();

 private:
  // Each returns the number of bytes used, or 0 when more are needed.
  size_t Decode(std::string_view bytes);
  size_t DecodeCharacter(std::string_view bytes);
  void DecodeOwnByte(char byte);
  size_t DecodeEscape(std::string_view bytes);
  size_t DecodeControlSequence(std::string_view bytes);
  void DecodeKeySequence(std::string_view parameters, char final);
  void DecodeMouse(int code, int column, int row, bool released);

  LocaleCharacters characters_;
  std::string pending_;
  std::vector<InputEvent> events_;
  int buttons_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace kavalon
