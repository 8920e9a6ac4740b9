// Programs on the machine's drives as the host sees them. Only those on a folder drive can be started.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace kavalon {

// DOS knows a program by its name, the host by a permission that a copy made through DOS lacks. This gives
// it to all who may read the file. An image drive has no such permission, and nothing is to be done there.
bool MarkAsProgram(Machine& machine, std::string_view dosPath);

struct HostCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // UTF-8
};

// The command line is ANSI: a full DOS path, which may hold blanks and need not exist yet, and then any
// switches, of which the first begins with '/'. None when the path is not on a folder drive.
std::optional<HostCommand> HostCommandOf(Machine& machine, std::string_view commandLine);

}  // namespace kavalon
