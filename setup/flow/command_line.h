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
  // An installation saves the files that it replaces, unless /NOBAK says otherwise.
  bool backupEnabled = true;
  std::string backupDirectory;  // empty for the default
};

// The line is ANSI and without the program's name. /NOMEM counts only as the whole line, and the directory
// of /RES= or /BAK= only when that switch opens the line.
SetupSettings ParseCommandLine(std::string_view commandLine);

}  // namespace kavalon::setup
