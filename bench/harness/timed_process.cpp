/*
 * Starts a program in a child process, waits for it and reports its peak memory. The parent forks,
 * with a new terminal if one is wanted, and the child goes to Execute, which never returns. On a
 * terminal the parent reads all output before it waits, because a program whose output nobody
 * takes would block and never end.
 */
#include "bench/harness/timed_process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace kavalon {
namespace {

// Takes its own copy because exec and putenv want writable strings.
[[noreturn]] void Execute(ProcessRun run) {
  if (!run.onTerminal) {
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
  }
  setenv("TERM", "xterm-256color", 1);
  // putenv keeps the pointer itself, so the strings must live until exec. Coming after setenv, an
  // entry of the caller's can replace TERM.
  for (std::string& variable : run.environment) putenv(variable.data());
  std::vector<char*> arguments;
  for (std::string& argument : run.arguments) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  // Reached only if exec fails. Unlike exit, it does not flush output buffers inherited from the
  // parent a second time, and the status makes RunProcess throw.
  _exit(127);
}

// Until the program has closed its end.
void AttendTerminal(int terminal, const ProcessRun& run) {
  std::array<char, 65536> buffer{};
  std::string output;
  bool awaiting = !run.awaitedText.empty();
  for (ssize_t count = 0; (count = read(terminal, buffer.data(), buffer.size())) > 0;) {
    // The output is gathered, so the text is found even when two reads split it.
    if (awaiting && output.append(buffer.data(), count).find(run.awaitedText) != std::string::npos) {
      awaiting = write(terminal, run.keys.data(), run.keys.size()) < 0;
    }
  }
  close(terminal);
}

}  // namespace

double RunProcess(const ProcessRun& run) {
  int terminal = -1;
  const winsize size = {.ws_row = 25, .ws_col = 80};
  const pid_t child = run.onTerminal ? forkpty(&terminal, nullptr, nullptr, &size) : fork();
  if (child == 0) Execute(run);
  if (terminal >= 0) AttendTerminal(terminal, run);

  int status = 0;
  rusage usage{};
  // A nonzero status covers both a failing exit code and death by a signal.
  if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0) {
    throw std::runtime_error(run.arguments[0] + " failed");
  }
  // Linux gives this in KB, so 16,384 becomes 16 MB.
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace kavalon
