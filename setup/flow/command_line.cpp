#include "setup/flow/command_line.h"

#include "base/text.h"

namespace kavalon::setup {

SetupSettings ParseCommandLine(std::string_view commandLine) {
  constexpr std::string_view RESTORE_SWITCH = "/RES";
  SetupSettings settings = {.deinstallMode = ContainsIgnoringCase(commandLine, "/DEINSTALL"),
                            .restoreMode = ContainsIgnoringCase(commandLine, RESTORE_SWITCH),
                            .memoryCheckEnabled = !EqualsIgnoringCase(commandLine, "/NOMEM"),
                            .environmentOnly = ContainsIgnoringCase(commandLine, "/ENVONLY")};
  if (settings.restoreMode && commandLine.substr(RESTORE_SWITCH.size()).starts_with('=')) {
    settings.restoreDirectory = ToUpper(commandLine.substr(RESTORE_SWITCH.size() + 1));
  }
  return settings;
}

}  // namespace kavalon::setup
