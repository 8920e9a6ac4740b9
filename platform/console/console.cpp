/*
 * Deals out one queue of input in order of arrival. PeekKey takes a key from its front and
 * PollMouse takes mouse reports, and each stops at the other's kind.
 */
#include "platform/console/console.h"

#include <utility>

namespace kavalon {

std::optional<BiosKey> Console::PeekKey() {
  if (!HasTerminal() || Interrupted()) return std::nullopt;
  PaintIfDue();
  if (waitingKey_) return waitingKey_;
  if (queue_.empty()) PollInput(queue_, false);
  if (!queue_.empty() && std::holds_alternative<BiosKey>(queue_.front())) {
    waitingKey_ = std::get<BiosKey>(queue_.front());
    queue_.pop_front();
  }
  return waitingKey_;
}

BiosKey Console::ReadKey() {
  while (WaitForInput() == Wait::INPUT) {
    if (PeekKey()) return *std::exchange(waitingKey_, std::nullopt);
    // A mouse report at the front hides the keys behind it; unless it were taken here, the loop
    // would spin without sleeping.
    PollMouse();
  }
  if (!Interrupted()) ShowUnansweredScreen();
  return ESC_KEY;
}

void Console::DiscardTypeAhead() {
  // Fetches what is still on its way, so that it is dropped too.
  if (HasTerminal()) PollInput(queue_, true);
  queue_.clear();
  waitingKey_.reset();
}

bool Console::ResetMouse() {
  mouse_.Reset();
  return EnableMouse();
}

void Console::PollMouse() {
  if (waitingKey_ || !HasTerminal() || Interrupted()) return;
  if (queue_.empty()) PollInput(queue_, false);
  // Stopping at a button change lets the program see a press and its release separately, even if
  // both arrived together.
  const int buttons = mouse_.State().buttons;
  while (!queue_.empty() && std::holds_alternative<MouseReport>(queue_.front()) &&
         mouse_.State().buttons == buttons) {
    const MouseReport report = std::get<MouseReport>(queue_.front());
    queue_.pop_front();
    mouse_.Report(report);
  }
}

Console::Wait Console::WaitForInput(int milliseconds) {
  if (!HasTerminal() || Interrupted()) return Wait::HOPELESS;
  return waitingKey_ || !queue_.empty() ? Wait::INPUT : AwaitInput(queue_, milliseconds);
}

}  // namespace kavalon
