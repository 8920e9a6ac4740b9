// The screen, keyboard, mouse and speaker of the PC. One thread at a time uses a console; only Interrupt
// and Interrupted are safe on any.
//
// Writing to the screen only changes memory. The terminal is taken over when it is first painted or asked
// for a key, and is the user's again after Release or when the console is destroyed.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen.h"

namespace kavalon {

// What asked the program to end: the first request counts.
enum class InterruptCause {
  NONE,
  CTRL_C,     // SIGINT, and the program's own Interrupt
  TERMINATE,  // SIGTERM
  HANG_UP,    // SIGHUP: the terminal has gone
};

class Console {
 public:
  enum class Wait { INPUT, TIMED_OUT, HOPELESS };
  static constexpr int FOR_EVER = -1;

  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  Screen& TheScreen() { return screen_; }
  const Screen& TheScreen() const { return screen_; }
  MouseDriver& TheMouse() { return mouse_; }

  // Without one no key is ever waiting, there is no mouse, and pauses take no time.
  virtual bool HasTerminal() const = 0;
  // False when the terminal shows light and dark alone.
  virtual bool ShowsColour() const { return true; }
  virtual void Release() = 0;
  // Plain text in code page 437 to standard output, outside the screen. It releases the terminal.
  virtual void WriteText(std::string_view text) = 0;

  // Every wait and pause paints first. Paint before long work that does neither.
  virtual void Paint() = 0;
  // Paints at most 30 times a second, and otherwise costs a look at the clock.
  virtual void PaintIfDue() = 0;

  // The user, or the system, has asked the program to end. From then on every wait ends at once.
  bool Interrupted() const { return Interruption() != InterruptCause::NONE; }
  virtual InterruptCause Interruption() const = 0;
  // As Ctrl+C does.
  virtual void Interrupt() = 0;

  virtual void Pause(int milliseconds) = 0;
  virtual void Tone(int hertz, int milliseconds) = 0;

  // The waiting key, which stays. Cheap enough for an inner loop, and paints when that is due.
  // Input is handed over in order, so a program that has reset the mouse also calls PollMouse.
  std::optional<BiosKey> PeekKey();
  // Waits for a key. The answer is Esc when the program is interrupted; and without a terminal, where
  // the screen is printed as plain text instead.
  BiosKey ReadKey();
  // Drops the key that PeekKey has seen. The rest of a burst follows one by one as if typed later, so
  // that a pasted text survives.
  void DiscardWaitingKey() { waitingKey_.reset(); }
  // Drops everything that has been typed so far.
  void DiscardTypeAhead();

  // Resets the driver and has the terminal report the mouse. False when there is no mouse.
  bool ResetMouse();
  // Hands the driver the next movements, up to and including one change of the buttons.
  void PollMouse();
  // Sleeps until PeekKey or PollMouse has something. HOPELESS: ReadKey would answer Esc at once.
  Wait WaitForInput(int milliseconds = FOR_EVER);

 protected:
  using InputQueue = std::deque<InputEvent>;

  // Appends the input that has arrived. Unless `thorough`, it may leave that for a few milliseconds.
  virtual void PollInput(InputQueue& queue, bool thorough) = 0;
  // Paints, and sleeps until there is something to append.
  virtual Wait AwaitInput(InputQueue& queue, int milliseconds) = 0;
  virtual bool EnableMouse() = 0;
  // A key is wanted and nobody is there to press it.
  virtual void ShowUnansweredScreen() = 0;

 private:
  Screen screen_;
  MouseDriver mouse_{screen_};
  InputQueue queue_;
  std::optional<BiosKey> waitingKey_;
};

}  // namespace kavalon
