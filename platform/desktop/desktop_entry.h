// The freedesktop .desktop file that starts a program on a machine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine/programs.h"

namespace kavalon {

struct DesktopEntry {
  std::string title;  // UTF-8
  HostCommand command;
  std::filesystem::path machineFolder;
  bool needsTerminal = false;

  // None when a path holds what the format cannot: bytes that are not UTF-8, or control characters.
  std::optional<std::string> Text() const;
};

}  // namespace kavalon
