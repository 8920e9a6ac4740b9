// Setup's switches.
#pragma once

#include <string>
#include <string_view>

namespace kavalon::setup {

struct SetupSettings {
  bool deinstallMode = false;
  bool restoreMode = false;
  std::string restoreDirectory;  // empty for the default
  bool memoryCheckEnabled = true;
  bool environmentOnly = false;
};

// The line is ANSI and without the program's name. /NOMEM counts only as the whole line, and the directory
// of /RES= only when that switch opens the line.
SetupSettings ParseCommandLine(std::string_view commandLine);

}  // namespace kavalon::setup
