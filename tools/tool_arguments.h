// The command line of a tool. --help or -h prints its usage on standard output. An option that it does not
// know, or too few or too many arguments, end it with one line on standard error; a file whose name begins
// with '-' is given as ./-name.
#pragma once

#include <iostream>
#include <optional>
#include <string_view>

namespace kavalon {

struct ToolUsage {
  std::string_view name;
  std::string_view arguments;    // "OUTPUT SOURCE..."
  std::string_view description;  // the lines under the usage, each ended by '\n'
  int minimumArguments;
  int maximumArguments;  // INT32_MAX for any number
};

// The exit code when the tool is to end at once; none when the arguments are for it to take.
inline std::optional<int> CheckToolArguments(int argc, char** argv, const ToolUsage& usage) {
  constexpr int REFUSED = 2;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      std::cout << "usage: " << usage.name << ' ' << usage.arguments << "\n\n" << usage.description;
      return 0;
    }
    if (argument.starts_with('-')) {
      std::cerr << usage.name << ": unknown option " << argument << " (see " << usage.name << " --help)\n";
      return REFUSED;
    }
  }
  if (argc - 1 < usage.minimumArguments || argc - 1 > usage.maximumArguments) {
    std::cerr << "usage: " << usage.name << ' ' << usage.arguments << '\n';
    return REFUSED;
  }
  return std::nullopt;
}

}  // namespace kavalon
