// Runs a program and returns the moment that it ends, which the tests' polling helpers do not.
#pragma once

#include <string>
#include <vector>

namespace kavalon {

struct ProcessRun {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // "NAME=value" adds to this process's
  // An 80x25 terminal whose output is read as it comes; otherwise none, and the output is dropped.
  bool onTerminal = false;
  // On the terminal: the keys are typed once the output has held the text.
  std::string awaitedText;
  std::string keys;
};

// The program's peak resident memory in MB. Throws unless it succeeds.
double RunProcess(const ProcessRun& run);

}  // namespace kavalon
