#include "platform/console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "base/text.h"
#include "platform/console/locale_characters.h"
#include "platform/console/terminal/abilities.h"
#include "platform/console/terminal/input_decoder.h"
#include "platform/console/terminal/painter.h"
#include "platform/console/terminal/signals.h"
#include "platform/console/terminal/terminal_lease.h"

namespace kavalon {
namespace {

using Milliseconds = std::chrono::milliseconds;
using Moment = std::chrono::steady_clock::time_point;

constexpr Milliseconds FRAME_INTERVAL{34};
constexpr Milliseconds POLL_INTERVAL{10};
// An Esc that nothing follows for this long is the key, and not the start of a sequence.
constexpr Milliseconds SEQUENCE_PATIENCE{50};
constexpr size_t READ_SIZE = 4096;

Moment Now() { return std::chrono::steady_clock::now(); }

// The timeout for poll().
int MillisecondsUntil(Moment moment) {
  if (moment == Moment::max()) return -1;
  return std::max<int>(std::chrono::ceil<Milliseconds>(moment - Now()).count(), 0);
}

void WriteBelowBufferedOutput(std::string_view text) {
  std::fflush(stdout);
  WriteOutput(text);
}

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(InterruptSignals signals) : signals_(signals == InterruptSignals::CAUGHT) {}

  bool HasTerminal() const override { return attached_ && (lease_ || IsInForeground()); }
  bool ShowsColour() const override { return abilities_.colours != ColourDepth::NONE; }
  void Release() override;
  void WriteText(std::string_view text) override;
  void Paint() override;
  void PaintIfDue() override;
  InterruptCause Interruption() const override;
  void Interrupt() override { signals_.Interrupt(); }
  void Pause(int milliseconds) override;
  void Tone(int hertz, int milliseconds) override;

 private:
  void PollInput(InputQueue& queue, bool thorough) override;
  Wait AwaitInput(InputQueue& queue, int milliseconds) override;
  bool EnableMouse() override { return wantsMouse_ = HasTerminal(); }
  void ShowUnansweredScreen() override;

  TerminalLease& Lease();
  // Paints, and sleeps until that moment or a signal, or until there is input when that is wanted.
  void Sleep(Moment until, bool wantsInput);
  // False when nothing had arrived.
  bool ReadInput(InputQueue& queue);
  void Accept(const std::vector<InputEvent>& events, InputQueue& queue);
  MouseReport OnScreen(MouseReport report);

  WakeSignals signals_;
  bool attached_ = IsTerminalAttached();
  bool wantsMouse_ = false;
  std::optional<TerminalLease> lease_;
  // For texts outside the screen, and for the screen.
  TerminalAbilities abilities_ = attached_ ? AbilitiesOfTerminal() : TerminalAbilities{};
  LocaleCharacters characters_ = LocaleCharactersOfEnvironment(abilities_.lineDrawing);
  Painter painter_{abilities_.colours, characters_};
  TerminalSize size_;
  InputDecoder decoder_{characters_};
  int mouseButtons_ = 0;
  Moment nextPaint_ = Now() + FRAME_INTERVAL;
  Moment nextPoll_;
  Moment sequenceDeadline_;
};

TerminalLease& TerminalConsole::Lease() {
  // While the process was stopped the shell had the terminal, so it is taken and painted afresh.
  if (signals_.TakeContinuation()) Release();
  return lease_ ? *lease_ : lease_.emplace();
}

InterruptCause TerminalConsole::Interruption() const {
  switch (signals_.InterruptSignal()) {
    case 0: return InterruptCause::NONE;
    case SIGTERM: return InterruptCause::TERMINATE;
    case SIGHUP: return InterruptCause::HANG_UP;
    default: return InterruptCause::CTRL_C;
  }
}

void TerminalConsole::Release() {
  lease_.reset();
  painter_.Forget();
  decoder_ = InputDecoder(characters_);
}

void TerminalConsole::WriteText(std::string_view text) {
  Release();
  WriteBelowBufferedOutput(characters_.Preparation() + characters_.ScreenText(text));
}

void TerminalConsole::ShowUnansweredScreen() {
  const std::string text = TheScreen().Text();
  WriteBelowBufferedOutput(characters_.FromUtf8(TrimRight(text)) + "\n\n");
}

void TerminalConsole::Paint() {
  if (!HasTerminal()) return;
  TerminalLease& lease = Lease();
  lease.TakeScreen();
  if (wantsMouse_) lease.ReportMouse();
  size_ = SizeOfTerminal();
  WriteOutput(painter_.Changes(TheScreen(), size_));
  nextPaint_ = Now() + FRAME_INTERVAL;
}

void TerminalConsole::PaintIfDue() {
  if (!attached_ || Now() < nextPaint_) return;
  nextPaint_ = Now() + FRAME_INTERVAL;
  // A program that has drawn nothing yet may be about to print its usage instead.
  if ((lease_ && lease_->HasScreen()) || !Trim(TheScreen().Text()).empty()) Paint();
}

void TerminalConsole::Sleep(Moment until, bool wantsInput) {
  Paint();
  std::array<pollfd, 2> sources = {{{signals_.Descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
  poll(sources.data(), wantsInput ? sources.size() : 1, MillisecondsUntil(until));
  if (sources[0].revents) signals_.Acknowledge();
  if (sources[1].revents & (POLLHUP | POLLERR | POLLNVAL)) attached_ = false;
  // What the program now draws is painted as a whole, not from its first stroke on.
  nextPaint_ = Now() + FRAME_INTERVAL;
}

void TerminalConsole::Pause(int milliseconds) {
  const Moment end = Now() + Milliseconds(milliseconds);
  while (HasTerminal() && !Interrupted() && Now() < end) Sleep(end, false);
}

// A terminal has one pitch.
void TerminalConsole::Tone(int /*hertz*/, int milliseconds) {
  if (HasTerminal()) WriteOutput("\a");
  Pause(milliseconds);
}

void TerminalConsole::PollInput(InputQueue& queue, bool thorough) {
  if (!thorough && Now() < nextPoll_) return;
  while (ReadInput(queue) && thorough) {
  }
  if (thorough) decoder_.GiveUp();
  nextPoll_ = Now() + POLL_INTERVAL;
}

Console::Wait TerminalConsole::AwaitInput(InputQueue& queue, int milliseconds) {
  const Moment end = milliseconds == FOR_EVER ? Moment::max() : Now() + Milliseconds(milliseconds);
  do {
    Sleep(decoder_.IsUnfinished() ? std::min(end, sequenceDeadline_) : end, true);
    if (!HasTerminal() || Interrupted()) return Wait::HOPELESS;
    ReadInput(queue);
    if (!queue.empty()) return Wait::INPUT;
  } while (Now() < end);
  return Wait::TIMED_OUT;
}

bool TerminalConsole::ReadInput(InputQueue& queue) {
  Lease();
  std::array<char, READ_SIZE> bytes;
  const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
  if (count > 0) {
    Accept(decoder_.Feed({bytes.data(), static_cast<size_t>(count)}), queue);
    sequenceDeadline_ = Now() + SEQUENCE_PATIENCE;
    return true;
  }
  if (count < 0 && errno != EAGAIN && errno != EINTR) attached_ = false;
  if (decoder_.IsUnfinished() && Now() >= sequenceDeadline_) Accept(decoder_.GiveUp(), queue);
  return false;
}

void TerminalConsole::Accept(const std::vector<InputEvent>& events, InputQueue& queue) {
  // Nobody answers a question that the size notice hides.
  if (!size_.HoldsScreen()) return;
  for (const InputEvent& event : events) {
    const auto* report = std::get_if<MouseReport>(&event);
    queue.push_back(report ? OnScreen(*report) : event);
  }
}

// In the margin of a larger terminal the pointer stays at the screen's edge, and buttons are not pressed.
MouseReport TerminalConsole::OnScreen(MouseReport report) {
  const CellPosition origin = size_.ScreenOrigin();
  const int column = report.cell.column - origin.column;
  const int row = report.cell.row - origin.row;
  mouseButtons_ = WHOLE_SCREEN.Contains(column, row) ? report.buttons : report.buttons & mouseButtons_;
  return {{std::clamp(column, 0, WHOLE_SCREEN.right), std::clamp(row, 0, WHOLE_SCREEN.bottom)},
          mouseButtons_};
}

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole(InterruptSignals signals) {
  return std::make_unique<TerminalConsole>(signals);
}

}  // namespace kavalon
