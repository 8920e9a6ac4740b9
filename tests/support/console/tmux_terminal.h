// A real terminal for tests of whole programs: one pane of a private tmux server.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {

struct TerminalLaunch {
  std::vector<std::string> command;
  std::vector<std::string> environment;  // NAME=value
  std::filesystem::path directory = "/";
  int columns = SCREEN_COLUMNS;
  int rows = SCREEN_ROWS;
};

// The pane outlives the program. Every wait gives up after a minute, and fails the test with the
// screen in its message. Texts are UTF-8.
class TmuxTerminal {
 public:
  explicit TmuxTerminal(const TerminalLaunch& launch);
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;
  // Ends the program if it still runs.
  ~TmuxTerminal();

  // By tmux's names: Enter, Escape, Tab, BTab, Up, Down, PPage, NPage, IC, DC, BSpace, Space, C-c, x.
  void Press(const std::vector<std::string>& keys);
  // In one burst, as a paste arrives.
  void Type(std::string_view text);
  void Click(int column, int row);
  // Waits for the text, and clicks on its first character.
  bool ClickOn(std::string_view text);
  void Resize(int columns, int rows);
  void Signal(int signal);
  int ProcessId();
  // Takes the terminal away from the program, as closing its window does. The program is left to itself.
  void HangUp();

  std::string Text();
  // The same with tmux's escapes for the colours and for its line-drawing set (Ctrl+N to Ctrl+O).
  std::string TextWithEscapes();
  bool WaitFor(std::string_view text);
  bool WaitUntilGone(std::string_view text);
  bool WaitUntil(const std::function<bool()>& condition, std::string_view what);
  // The exit code, or 128 plus the signal that ended the program.
  std::optional<int> WaitForExit();
  // After the exit: the line settings, the main screen, the cursor and the mouse are as they were.
  bool IsRestored();

 private:
  std::string Tmux(const std::vector<std::string>& arguments);
  std::optional<int> NumberIn(const char* fileName) const;

  TempFolder notes_;
  const std::filesystem::path& folder_ = notes_.Path();
};

}  // namespace kavalon
