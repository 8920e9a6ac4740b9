// The console on the process's standard input and output.
#pragma once

#include <memory>

#include "platform/console/console.h"

namespace kavalon {

enum class InterruptSignals {
  // SIGINT (Ctrl+C), SIGTERM and SIGHUP only make the console Interrupted, for as long as it lives.
  CAUGHT,
  // The program deals with them itself, and calls Interrupt to end a wait.
  LEFT_ALONE,
};

// A process has one at a time. The terminal is put back on every way out, exit() and fatal signals too.
// A process in the background has no terminal.
std::unique_ptr<Console> OpenTerminalConsole(InterruptSignals signals = InterruptSignals::CAUGHT);

}  // namespace kavalon
