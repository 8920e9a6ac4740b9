// A console without a terminal behind it, which plays a script of keys and clicks.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/console/console.h"

namespace kavalon {

// A step is played only when the program waits for input, as a patient user would. When the script has
// run out every wait is answered with Esc, and counted.
class MemoryConsole : public Console {
 public:
  // Characters as they stand, and in angle brackets Enter, Esc, Tab, ShiftTab, Backspace, Up, Down, Left,
  // Right, Home, End, PgUp, PgDn, Ins, Del and F1: Type("<Down><Enter>C:\\DOS<Tab>").
  MemoryConsole& Type(std::string_view keys);
  // The same, but waiting already, for a program that polls.
  MemoryConsole& TypeAhead(std::string_view keys);
  // In screen cells, with the left button.
  MemoryConsole& Click(int column, int row);
  MemoryConsole& MouseDown(int column, int row);
  MemoryConsole& MouseUp(int column, int row);
  // On the first character of the text, wherever the screen shows it at that moment.
  MemoryConsole& ClickOn(std::string text);
  // Runs at that point of the script, with the program waiting.
  MemoryConsole& Then(std::function<void()> action);
  // Fails the test unless the screen shows the text at that point.
  MemoryConsole& Expect(std::string text);
  bool ScriptDone() const { return script_.empty(); }

  // Texts are UTF-8, as on a terminal, and rows have no trailing blanks.
  std::string Text() const { return TheScreen().Text(); }
  std::string Text(CellArea area) const;
  std::optional<CellPosition> Find(std::string_view text) const;
  bool Shows(std::string_view text) const { return Find(text).has_value(); }
  // Of the text's first character; -1 when the screen does not show it.
  int AttributeOf(std::string_view text) const;

  bool HasTerminal() const override { return hasTerminal; }
  bool ShowsColour() const override { return showsColour; }
  void Release() override { ++releases; }
  void WriteText(std::string_view text) override { output += text; }
  void Paint() override {}
  void PaintIfDue() override {}
  InterruptCause Interruption() const override { return interruption_; }
  void Interrupt() override { interruption_ = InterruptCause::CTRL_C; }
  void Pause(int milliseconds) override { pausedMilliseconds += milliseconds; }
  void Tone(int hertz, int /*milliseconds*/) override { tones.push_back(hertz); }

  bool hasTerminal = true;
  bool showsColour = true;
  bool hasMouse = true;
  // Called at every look for input that does not wait.
  std::function<void()> onPoll;

  std::string output;
  // The screen at each key that the script did not have.
  std::vector<std::string> unansweredScreens;
  std::vector<int> tones;
  int pausedMilliseconds = 0;
  int releases = 0;

 protected:
  void PollInput(InputQueue& queue, bool thorough) override;
  Wait AwaitInput(InputQueue& queue, int milliseconds) override;
  bool EnableMouse() override { return hasTerminal && hasMouse; }
  void ShowUnansweredScreen() override;

 private:
  std::deque<std::variant<InputEvent, std::function<void()>>> script_;
  InputQueue typedAhead_;
  std::atomic<InterruptCause> interruption_ = InterruptCause::NONE;
};

}  // namespace kavalon
