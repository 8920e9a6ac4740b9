// The terminal on standard input and output: taking it over, and giving it back however the process ends.
#pragma once

#include <string_view>

#include "platform/console/terminal/painter.h"
#include "platform/console/terminal/signals.h"

namespace kavalon {

// Both streams are a terminal that can address its cursor.
bool IsTerminalAttached();
// Using the terminal from the background would stop the process.
bool IsInForeground();
TerminalSize SizeOfTerminal();
// To standard output, whole. Safe in a signal handler.
void WriteOutput(std::string_view bytes);

// While it lives keys come unechoed and one by one. A process has one at a time.
class TerminalLease {
 public:
  TerminalLease();
  TerminalLease(const TerminalLease&) = delete;
  TerminalLease& operator=(const TerminalLease&) = delete;
  ~TerminalLease();

  // Changes to the alternate screen, which leaves the user's own as it is.
  void TakeScreen();
  bool HasScreen() const;
  void ReportMouse();

 private:
  SignalHandlers handlers_;
  bool reportsMouse_ = false;
};

}  // namespace kavalon
