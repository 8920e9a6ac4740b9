// A file or subdirectory under the names that it goes by.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace kavalon {

struct Entry {
  std::string storedName;  // what the user called it: the host's bytes, or UTF-8 on an image
  std::string shortName;   // OEM, upper case
  std::string longName;    // ANSI
  bool isDirectory = false;
  uint32_t place = 0;  // the volume's own note of where it is

  const std::string& Name(NameStyle style) const { return style == NameStyle::SHORT ? shortName : longName; }
};

}  // namespace kavalon
