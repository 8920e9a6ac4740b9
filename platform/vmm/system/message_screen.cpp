/*
 * Draws an alert on the console between BeginAlertScreen and EndAlertScreen, takes its keys one at
 * a time, and can also write text as a single line to errors_, which needs no screen.
 */
#include "platform/vmm/message_screen.h"

#include <algorithm>

namespace kavalon {

bool MessageScreen::BeginAlertScreen() {
  if (!console_.HasTerminal()) return false;
  console_.TheScreen().Reset();
  // Keys typed before the alert appeared must not count as an answer to it.
  console_.DiscardTypeAhead();
  return true;
}

void MessageScreen::EndAlertScreen() { console_.Release(); }

void MessageScreen::AlertTextOut(std::string_view text, int column, int row, int foreground, int background) {
  console_.TheScreen().Write(column, row, text, MakeAttribute(foreground, background));
}

MessageScreen::KeyWait MessageScreen::WaitForScanCode(int milliseconds) {
  const Console::Wait wait = console_.WaitForInput(milliseconds);
  if (wait == Console::Wait::HOPELESS) return {.terminalGone = true};
  const std::optional<BiosKey> key = wait == Console::Wait::INPUT ? console_.PeekKey() : std::nullopt;
  if (!key) return {};
  // PeekKey leaves the key waiting, so without this the next wait would return it again.
  console_.DiscardWaitingKey();
  return {key->scanCode};
}

void MessageScreen::PrintUnseen(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  errors_ << characters_.ScreenText(line) + '\n' << std::flush;
}

}  // namespace kavalon
