// Signal handlers that are removed again, and the signals that wake the console from a wait.
#pragma once

#include <csignal>
#include <initializer_list>
#include <vector>

namespace kavalon {

class SignalHandlers {
 public:
  using Handler = void (*)(int);

  SignalHandlers() = default;
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;
  ~SignalHandlers() { Remove(); }

  // Leaves alone a signal that is ignored or has a handler. System calls that it interrupts go on.
  void Install(std::initializer_list<int> signals, Handler handler, int flags = 0);
  void Remove();

 private:
  std::vector<int> installed_;
};

// A process has one at a time.
class WakeSignals {
 public:
  explicit WakeSignals(bool catchInterrupts);
  WakeSignals(const WakeSignals&) = delete;
  WakeSignals& operator=(const WakeSignals&) = delete;
  ~WakeSignals();

  // Readable after an interrupt, a stop or a change of the terminal's size, until Acknowledge.
  int Descriptor() const;
  void Acknowledge() const;

  // As SIGINT does.
  void Interrupt();
  // The first of SIGINT, SIGTERM and SIGHUP that came, or 0.
  int InterruptSignal() const;
  // True once after the process has been stopped and continued.
  bool TakeContinuation();

 private:
  SignalHandlers handlers_;
};

}  // namespace kavalon
