// Other programs, run from a test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/machine/temp_folder.h"

namespace kavalon {

// Long enough for a sanitizer build on a busy machine.
constexpr std::chrono::seconds TEST_PATIENCE(60);

// Asks again and again until the condition holds. False when time runs out.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = TEST_PATIENCE);

struct Command {
  std::vector<std::string> arguments;    // the first is the program, looked for in PATH and /usr/sbin
  std::vector<std::string> environment;  // "NAME=value" adds to this process's, "NAME" takes away
  std::filesystem::path workingDirectory;
  std::string input;
};

struct CommandResult {
  int exitCode = 0;  // 128 + the signal that ended it
  std::string output;
  std::string errors;
};

// It has no terminal. If it still runs when this goes, it gets SIGTERM, and SIGKILL should that not do.
class ChildProcess {
 public:
  explicit ChildProcess(const Command& command);
  ~ChildProcess();

  int Id() const { return id_; }
  bool IsRunning();
  void Signal(int signal);
  // Throws when it does not end in time.
  CommandResult Wait();

  // What it has printed so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  TempFolder streams_;
  int id_ = 0;
  std::optional<int> exitCode_;
};

CommandResult RunCommand(const Command& command);
// Its output. Throws unless it succeeds.
std::string RunTool(const Command& command);

}  // namespace kavalon
