// Word templates with the inert specimens that data/viruses/macros.txt knows. A macro's text is a remark and
// nothing else, and the stream holds only what the macro check reads: it is not a file for Word to open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

constexpr std::string_view MACRO_SPECIMEN_NAME = "Test.Macro";

struct SampleMacro {
  std::string name;
  std::string text;
};

// The two macros of Test.Macro. It is known by the first.
std::vector<SampleMacro> SpecimenMacros();

// A template's "WordDocument" stream, filled up in front of the macros' texts to the length. The macros' name
// ids count from 1, and the other records come first in the macro table.
Bytes TemplateStream(const std::vector<SampleMacro>& macros, size_t length = 0, ByteView otherRecords = {});

// A whole file, with Test.Macro and one macro of the user's own.
Bytes MacroSpecimen();

}  // namespace kavalon
