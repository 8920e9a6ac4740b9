#include "setup/flow/command_line.h"

#include "base/text.h"

namespace kavalon::setup {
namespace {

// /RES=<dir> and /BAK=<dir> give a directory only at the start of the line: there the character at position 4
// is '=', and the directory is the rest of the line.
std::string DirectoryOfFirstSwitch(std::string_view commandLine) {
  constexpr size_t SWITCH_LENGTH = 4;
  if (commandLine.size() <= SWITCH_LENGTH || commandLine[SWITCH_LENGTH] != '=') return "";
  return ToUpper(commandLine.substr(SWITCH_LENGTH + 1));
}

}  // namespace

SetupSettings ParseCommandLine(std::string_view commandLine) {
  SetupSettings settings = {.deinstallMode = ContainsIgnoringCase(commandLine, "/DEINSTALL"),
                            .restoreMode = ContainsIgnoringCase(commandLine, "/RES"),
                            .memoryCheckEnabled = !EqualsIgnoringCase(commandLine, "/NOMEM"),
                            .environmentOnly = ContainsIgnoringCase(commandLine, "/ENVONLY"),
                            .backupEnabled = !ContainsIgnoringCase(commandLine, "/NOBAK")};
  if (settings.restoreMode) settings.restoreDirectory = DirectoryOfFirstSwitch(commandLine);
  if (settings.backupEnabled && ContainsIgnoringCase(commandLine, "/BAK")) {
    settings.backupDirectory = DirectoryOfFirstSwitch(commandLine);
  }
  return settings;
}

}  // namespace kavalon::setup
