// The macros of a Word 6 or 7 template, as its "WordDocument" stream lists them. Positions are the stream's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/word/word_stream.h"

namespace kavalon {

// The byte of the file information block, at the stream's start, that tells a template from a document.
constexpr int64_t FIB_FLAGS = 10;
constexpr uint8_t FIB_TEMPLATE_BIT = 0x01;

// As the table's first byte, it leaves the table empty.
constexpr uint8_t END_OF_MACRO_TABLE = 0x40;

constexpr int64_t DESCRIPTOR_STATE = 16;
constexpr int64_t DESCRIPTOR_TEXT_POSITION = 20;

struct MacroName {
  uint16_t id = 0;
  int64_t position = 0;  // of its first character
  uint8_t length = 0;
  std::string text;  // empty once its macro has been removed

  bool operator==(const MacroName&) const = default;
};

struct Macro {
  int64_t descriptorPosition = 0;
  uint16_t nameId = 0;
  uint16_t textLength = 0;
  uint32_t textPosition = 0;

  bool IsRemoved() const { return textPosition == 0; }
  bool operator==(const Macro&) const = default;
};

struct MacroTable {
  uint8_t fibFlags = 0;
  int64_t macroTablePosition = 0;
  std::vector<Macro> macros;
  // Where the first name entry's length byte is, or would be when the name record lists no names. None
  // without a name record that could be read.
  std::optional<int64_t> macroNamesPosition;
  std::vector<MacroName> names;

  bool operator==(const MacroTable&) const = default;
};

// None for a stream of another Word version, for a document, or without a table in use. Word runs the macros
// of a template only, and what lies where a template keeps its table is something else in a document.
// `forConversion` reads only what making the template a document needs: no macros or names.
std::optional<MacroTable> ReadWordMacroTable(const WordStream& stream, bool forConversion);

}  // namespace kavalon
