/*
 * Gathers from the environment and /proc what a machine is opened with. An empty variable counts
 * as unset, and a path that the host cannot tell is left empty instead of being a failure.
 */
#include <cstdlib>

#include "base/dos_path.h"
#include "platform/machine/machine.h"

namespace kavalon {
namespace {

std::string Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

// With KAVALON_MACHINE unset, XDG_DATA_HOME=/x gives /x/kavalon, and HOME=/home/u alone gives
// /home/u/.local/share/kavalon. Without HOME too, the path is empty.
std::filesystem::path MachineFolder() {
  if (const std::string folder = Variable(MACHINE_VARIABLE); !folder.empty()) return folder;
  if (const std::string data = Variable("XDG_DATA_HOME"); !data.empty()) return data + "/kavalon";
  const std::string home = Variable("HOME");
  return home.empty() ? "" : home + "/.local/share/kavalon";
}

}  // namespace

Launch Launch::OfThisProcess() {
  std::error_code unknown;
  Launch launch = {.machineFolder = MachineFolder(),
                   .program = std::filesystem::read_symlink("/proc/self/exe", unknown),
                   .workingDirectory = std::filesystem::current_path(unknown)};
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    const std::string letter(1, DriveLetter(drive));
    const std::string value = Variable("KAVALON_DRIVE_" + letter);
    if (!value.empty()) launch.driveOverrides.push_back(std::string(letter).append("=").append(value));
  }
  return launch;
}

}  // namespace kavalon
