/*
 * Turns a settings text into a list of lines, each tagged with its number and the section in
 * force. Line by line, the comment goes first, then the first ']' or '=' decides the kind; section
 * names carry over to the lines that follow.
 */
#include "base/ini.h"

#include "base/text.h"

namespace kavalon {
namespace {

std::string_view WithoutComment(std::string_view line, IniComments comments) {
  line = TrimLeft(line);
  // The line is already trimmed on the left, so an indented ';' also makes a whole-line comment.
  const bool cut =
      comments == IniComments::ANYWHERE || (comments == IniComments::WHOLE_LINE && line.starts_with(';'));
  return TrimRight(cut ? line.substr(0, line.find(';')) : line);
}

std::string NameOf(std::string_view text) { return ToUpper(WithoutWhiteSpace(text)); }

}  // namespace

std::vector<IniLine> ParseIni(std::string_view text, IniComments comments) {
  std::vector<IniLine> result;
  std::string section;
  int number = 0;
  for (const std::string_view written : SplitLines(text.substr(0, text.find(END_OF_TEXT)))) {
    // Counted before blank lines are skipped, so numbers match the text as written.
    ++number;
    const std::string_view line = WithoutComment(written, comments);
    if (line.empty()) continue;

    const bool opensSection = line.starts_with('[');
    // Only the first '=' splits, so "A = B=C" has the value "B=C". Text after a ']' is ignored.
    const size_t nameEnd = line.find(opensSection ? ']' : '=');
    if (nameEnd == std::string_view::npos) {
      result.push_back({IniLine::Kind::MALFORMED, number, section, "", std::string(line)});
    } else if (opensSection) {
      section = NameOf(line.substr(1, nameEnd - 1));
      result.push_back({IniLine::Kind::SECTION, number, section, "", ""});
    } else {
      result.push_back({IniLine::Kind::SETTING, number, section, NameOf(line.substr(0, nameEnd)),
                        std::string(TrimLeft(line.substr(nameEnd + 1)))});
    }
  }
  return result;
}

}  // namespace kavalon
