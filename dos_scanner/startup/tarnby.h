// The DOS scanner as a whole.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/machine/machine.h"

namespace kavalon::tarnby {

// From start-up to exit; returns the exit code. The Dos has short names, and the arguments, without the
// program's name, are in the OEM code page.
int RunTarnby(Machine& machine, Dos& dos, Console& console, const std::vector<std::string>& arguments,
              bool windows95Edition);

// The same on this process's machine and terminal.
int RunTarnbyProcess(int argc, char** argv, bool windows95Edition);

}  // namespace kavalon::tarnby
