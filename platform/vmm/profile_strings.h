// SYSTEM.INI, as a device reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon {

// Every value that the key has in the section, in order.
std::vector<std::string> GetProfileValues(Dos& dos, std::string_view section, std::string_view key);

}  // namespace kavalon
