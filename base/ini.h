// The syntax that all settings files share: "[Section]" lines and "Key = Value" lines. What the names
// and values mean, and what becomes of a line that is neither, is up to each reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

enum class IniComments {
  NONE,        // ';' is an ordinary character
  WHOLE_LINE,  // a line that begins with ';'
  ANYWHERE,    // from a ';' to the end of its line
};

struct IniLine {
  enum class Kind { SECTION, SETTING, MALFORMED };

  Kind kind = Kind::MALFORMED;
  int number = 0;       // counted from 1
  std::string section;  // the section that the line opens or lies in; empty before the first
  std::string key;      // section and key are in upper case and without white space
  std::string value;    // as written, without the white space around it; the whole of a malformed line
};

// Every line that is not empty or a comment. Lines end in LF or CR LF, and Ctrl+Z ends the text.
std::vector<IniLine> ParseIni(std::string_view text, IniComments comments);

}  // namespace kavalon
