// What machine.ini and the environment say that a machine is made of.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace kavalon {

struct Configuration {
  std::filesystem::path folder;      // like every path here, absolute and without links
  std::vector<DriveMapping> drives;  // at least one, in the order of their letters
  DisplayAdapter display = DisplayAdapter::VGA;
  std::filesystem::path memoryDump;  // empty for a clean machine
  bool memoryReadOnly = false;
};

// Sets the folder up when it has no machine.ini. On failure: none, and one line that names the cause.
std::optional<Configuration> ReadConfiguration(const Launch& launch, std::string& error);

// The folder drive that holds a host path; the innermost where there are several.
const DriveMapping* DriveHolding(const std::vector<DriveMapping>& drives,
                                 const std::filesystem::path& hostPath);

// Absolute and without links, as far as it exists.
std::filesystem::path RealPathOf(const std::filesystem::path& path);

}  // namespace kavalon
