// Compiles TARNBY.HLP from text sources in UTF-8:
//
//   # A line that begins with '#' is a comment.
//   == ScanDrive
//   Every other line is shown as it stands. ?{Index} leads to the
//   topic of that name, ?{this link}[ScanDir] to the one in the
//   brackets, and @{a phrase} only has a colour of its own.
//
// "== " begins a topic. Its name is its title and the help context that opens it, matches without regard
// to case, and has at most 99 characters. Blank lines at a topic's start and end are dropped.
//
// Whatever the viewer could not show is an error: a link to a topic that does not exist, a line of more
// than 62 characters (118 with its markers), a character outside code page 437, a topic of more than 499
// lines, 8000 bytes or 200 links and phrases, and a set of sources without the topic Index.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

struct HelpSource {
  std::string fileName;
  std::string text;
};

struct CompiledHelp {
  // Empty when there are errors.
  Bytes file;
  // Each of the form "file:line: what is wrong".
  std::vector<std::string> errors;
};

CompiledHelp CompileHelp(const std::vector<HelpSource>& sources);

}  // namespace kavalon
