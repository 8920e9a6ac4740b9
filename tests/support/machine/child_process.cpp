/*
 * Starts a program with its three standard streams tied to files in a temporary folder, and polls
 * for its end. Since output goes to files and not pipes, a child can't block on a full pipe while
 * nobody reads. The exit code is collected in one place, IsRunning, and signalling, waiting and
 * destruction all go through it.
 */
#include "tests/support/machine/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int SIGNAL_EXIT_BASE = 128;

std::vector<std::string> EnvironmentOf(const Command& command) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  for (const std::string& change : command.environment) {
    // The equals sign is part of the match, so a change to PATH leaves PATHEXT alone. A bare NAME
    // doesn't start with "NAME=" itself, so it only erases.
    const std::string start = change.substr(0, change.find('=')) + "=";
    std::erase_if(variables, [&start](const std::string& variable) { return variable.starts_with(start); });
    if (change.starts_with(start)) variables.push_back(change);
  }
  return variables;
}

// The pointers lead into the strings, which must stay alive and unchanged while the result is in
// use. The null at the end is what exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// An ordinary user's PATH lacks the disk tools.
std::string ProgramOf(const Command& command) {
  // An absolute program path replaces /usr/sbin in this join and so stays as it is.
  const fs::path systemTool = fs::path("/usr/sbin") / command.arguments.at(0);
  return fs::exists(systemTool) ? systemTool.string() : command.arguments[0];
}

std::string TextOf(const fs::path& file) {
  std::ostringstream text;
  // A file that doesn't exist yet gives an empty text.
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // The condition is asked at least once, even with no patience, and once more after the last
  // sleep. Pauses grow from 1 ms to 20 ms.
  for (auto pause = 1ms; !condition(); pause = std::min(pause + 1ms, 20ms)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

ChildProcess::ChildProcess(const Command& command) {
  const fs::path& folder = streams_.Path();
  WriteHostFile(folder / "input", AsBytes(command.input));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, (folder / "input").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder / "output").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder / "errors").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  // File actions run in the order they were added, so the streams are opened before the directory
  // changes.
  if (!command.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment = EnvironmentOf(command);
  const int error = posix_spawnp(&id_, ProgramOf(command).c_str(), &actions, &attributes,
                                 Pointers(arguments).data(), Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The spawn call returns its error instead of setting errno. Both spawn objects are destroyed
  // before this can throw.
  if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + arguments[0]);
}

ChildProcess::~ChildProcess() {
  // Each signal gets up to 10 seconds. For a child that has already ended, the first round returns
  // at once.
  for (const int signal : {SIGTERM, SIGKILL}) {
    Signal(signal);
    if (WaitUntil([this] { return !IsRunning(); }, 10s)) return;
  }
}

bool ChildProcess::IsRunning() {
  int status = 0;
  // After waitpid has collected the child, its id may go to another process, so the stored exit
  // code prevents a second call. A child killed by signal 9 gives 137.
  if (!exitCode_ && waitpid(id_, &status, WNOHANG) == id_) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : SIGNAL_EXIT_BASE + WTERMSIG(status);
  }
  return !exitCode_;
}

void ChildProcess::Signal(int signal) {
  // Until it is collected, even an ended child keeps its id, so the signal can't reach a stranger.
  if (IsRunning()) kill(id_, signal);
}

CommandResult ChildProcess::Wait() {
  // Running out of time doesn't stop the child; that is left to the destructor.
  if (!WaitUntil([this] { return !IsRunning(); }))
    throw std::runtime_error("a program did not end: " + Output() + Errors());
  return {*exitCode_, Output(), Errors()};
}

std::string ChildProcess::Output() const { return TextOf(streams_.Path() / "output"); }

std::string ChildProcess::Errors() const { return TextOf(streams_.Path() / "errors"); }

CommandResult RunCommand(const Command& command) { return ChildProcess(command).Wait(); }

std::string RunTool(const Command& command) {
  CommandResult result = RunCommand(command);
  if (result.exitCode != 0)
    throw std::runtime_error(command.arguments[0] + " failed: " + result.output + result.errors);
  return std::move(result.output);
}

}  // namespace kavalon
