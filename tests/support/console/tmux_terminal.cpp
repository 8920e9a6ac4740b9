/*
 * Runs a program in a tmux pane and drives it through tmux commands that send keys, capture the
 * screen and query the pane's state. The shell script in the pane leaves its notes as files in a
 * temporary folder: the program's id, its exit status and the line settings before and after. The
 * methods here read those files to signal the program, to learn how it ended and to check that it
 * put the terminal back in order. Waiting is done by polling the screen, the files or the pane's
 * title.
 */
#include "tests/support/console/tmux_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>

#include "base/format.h"
#include "base/text.h"
#include "tests/support/console/screen_text.h"
#include "tests/support/machine/child_process.h"

namespace kavalon {
namespace {

// The blank in front lets words be joined as they are. A quote closes the string, stands escaped
// and opens it again: it's becomes 'it'\''s'.
std::string Quoted(std::string_view word) {
  std::string quoted = " '";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

std::string Quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += Quoted(word);
  return line;
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The shell survives a Ctrl+C, notes how the program ended, and says so once the terminal has its output.
std::string PaneScript(const TerminalLaunch& launch, const std::filesystem::path& folder) {
  // The substr drops Quoted's leading blank, which would end the assignment. The trap runs ':'
  // because a child would inherit an ignored signal, but not a trapped one. The inner shell notes
  // its own id and then becomes the program through exec, so the id stays right. The status and
  // the settings are written before the title changes, so whoever sees the title finds them
  // complete.
  return "trap : INT QUIT\nulimit -c 0\nnotes=" + Quoted(folder.string()).substr(1) +
         "\nstty -g > \"$notes/settings-before\"\ncd" + Quoted(launch.directory.string()) +
         "\nsh -c 'echo $$ > \"$0/pid\"; exec env \"$@\"' \"$notes\"" + Quoted(launch.environment) +
         Quoted(launch.command) +
         "\necho $? > \"$notes/status\"\nstty -g > \"$notes/settings-after\"\n"
         "printf '\\033]2;ended\\007'\nexec sleep 600\n";
}

}  // namespace

TmuxTerminal::TmuxTerminal(const TerminalLaunch& launch) {
  // The temporary stream closes at the end of the statement, so the file is complete before tmux
  // starts the shell.
  std::ofstream(folder_ / "pane.sh") << PaneScript(launch, folder_);
  std::ofstream(folder_ / "tmux.conf") << "set -g status off\nset -s escape-time 0\n";
  Tmux({"-f", folder_ / "tmux.conf", "new-session", "-d", "-x", std::to_string(launch.columns), "-y",
        std::to_string(launch.rows), "sh", folder_ / "pane.sh"});
}

TmuxTerminal::~TmuxTerminal() {
  // A polite end first: a program may have mounts to take down.
  if (const auto id = NumberIn("pid"); id && !NumberIn("status")) {
    kill(*id, SIGTERM);
    if (!WaitForExit()) kill(*id, SIGKILL);
  }
  Tmux({"kill-server"});
}

void TmuxTerminal::HangUp() {
  Tmux({"respawn-pane", "-k", "cat"});
  // Without an id the destructor does not signal the program, which is now on its own.
  std::filesystem::remove(folder_ / "pid");
}

std::string TmuxTerminal::Tmux(const std::vector<std::string>& arguments) {
  Command command = {{"tmux", "-u", "-S", folder_ / "socket"}, {"TMUX", "LC_ALL=C.UTF-8"}};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  const CommandResult result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result.output;
}

std::optional<int> TmuxTerminal::NumberIn(const char* fileName) const {
  const std::string text = Contents(folder_ / fileName);
  // A file caught half written lacks its line feed and counts as absent, so that 12 is not read
  // where 1234 is on its way.
  return text.ends_with('\n') ? ParseNumber(Trim(text)) : std::nullopt;
}

void TmuxTerminal::Press(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxTerminal::Type(std::string_view text) {
  std::vector<std::string> arguments = {"-H"};
  // Hex codes keep tmux from reading the text as key names. The cast keeps a byte such as 0xC3
  // from being extended to ffffffc3 where char is signed.
  for (const char c : text) arguments.push_back(Format("%02x", static_cast<uint8_t>(c)));
  Press(arguments);
}

void TmuxTerminal::Click(int column, int row) {
  // An SGR mouse report counts cells from 1, and ends in M for the press and m for the release:
  // column 4, row 2 is sent as 5;3.
  Type(Format("\033[<0;%d;%dM\033[<0;%d;%dm", column + 1, row + 1, column + 1, row + 1));
}

bool TmuxTerminal::ClickOn(std::string_view text) {
  std::optional<CellPosition> cell;
  if (!WaitUntil([&] { return (cell = FindOnScreen(Text(), text)).has_value(); }, text)) return false;
  Click(cell->column, cell->row);
  return true;
}

void TmuxTerminal::Resize(int columns, int rows) {
  Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxTerminal::Signal(int signal) {
  // An id of 0 means that the program never started, and kill would then signal the test's own
  // process group.
  if (const int id = ProcessId(); id > 0) kill(id, signal);
}

int TmuxTerminal::ProcessId() {
  WaitUntil([&] { return NumberIn("pid").has_value(); }, "the program's start");
  return NumberIn("pid").value_or(0);
}

std::string TmuxTerminal::Text() { return Tmux({"capture-pane", "-p"}); }

std::string TmuxTerminal::TextWithEscapes() { return Tmux({"capture-pane", "-p", "-e"}); }

bool TmuxTerminal::WaitFor(std::string_view text) {
  return WaitUntil([&] { return FindOnScreen(Text(), text).has_value(); }, text);
}

bool TmuxTerminal::WaitUntilGone(std::string_view text) {
  return WaitUntil([&] { return !FindOnScreen(Text(), text); }, "the end of " + std::string(text));
}

bool TmuxTerminal::WaitUntil(const std::function<bool()>& condition, std::string_view what) {
  // The qualified name reaches the free function, which this method's name hides.
  if (kavalon::WaitUntil(condition)) return true;
  ADD_FAILURE() << "Waited in vain for " << what << " in\n" << Text();
  return false;
}

std::optional<int> TmuxTerminal::WaitForExit() {
  WaitUntil(
      [&] {
        return Tmux({"display-message", "-p", "#{pane_title}"}) == "ended\n";
      },
      "the program's end");
  return NumberIn("status");
}

bool TmuxTerminal::IsRestored() {
  const std::string modes =
      Tmux({"display-message", "-p",
            "#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag} #{cursor_flag}#{wrap_flag}"});
  // The alternate screen and both mouse modes must be off, the cursor and line wrap on. Before the
  // exit there is no second settings file, so the comparison fails.
  return modes == "000 11\n" && Contents(folder_ / "settings-before") == Contents(folder_ / "settings-after");
}

}  // namespace kavalon
