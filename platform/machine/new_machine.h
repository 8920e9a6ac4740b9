// The first run on a machine folder.
#pragma once

#include <filesystem>
#include <string>

namespace kavalon {

constexpr const char* MACHINE_INI = "machine.ini";

// Unless the folder has a machine.ini, gives it one and a drive C: with Windows' directory. Whatever is there
// already stays. Empty, or a line that says what failed.
std::string SetUpNewMachine(const std::filesystem::path& folder);

}  // namespace kavalon
