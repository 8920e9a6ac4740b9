/*
 * Turns signals into something that poll can wait for. The handlers only note what came in atomics
 * and add to an eventfd, and the console reads both later, outside the handler. SignalHandlers
 * lists the signals it has really changed, so that Remove resets no others.
 */
#include "platform/console/terminal/signals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kavalon {
namespace {

// Shared with the handlers.
std::atomic<int> wakeDescriptor = -1;
std::atomic<int> interruptSignal = 0;
std::atomic<bool> continued = false;

void Wake(int /*signal*/) {
  const int savedError = errno;
  eventfd_write(wakeDescriptor, 1);
  errno = savedError;
}

void NoteInterrupt(int signal) {
  int none = 0;
  // Only the first signal is kept: a SIGTERM after a SIGINT finds the value no longer 0 and leaves
  // it.
  interruptSignal.compare_exchange_strong(none, signal);
  Wake(signal);
}

void NoteContinuation(int signal) {
  continued = true;
  Wake(signal);
}

}  // namespace

void SignalHandlers::Install(std::initializer_list<int> signals, Handler handler, int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART | flags;
  for (const int signal : signals) {
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    if (sigaction(signal, &action, nullptr) == 0) installed_.push_back(signal);
  }
}

void SignalHandlers::Remove() {
  for (const int signal : installed_) std::signal(signal, SIG_DFL);
  installed_.clear();
}

WakeSignals::WakeSignals(bool catchInterrupts) {
  interruptSignal = 0;
  // Opened before the handlers are installed, and closed after they are removed, since they write
  // to it.
  wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  handlers_.Install({SIGWINCH}, Wake);
  handlers_.Install({SIGCONT}, NoteContinuation);
  if (!catchInterrupts) return;
  handlers_.Install({SIGINT, SIGTERM, SIGHUP}, NoteInterrupt);
  // A reader of our output that goes away must not end the program before it has finished its work.
  handlers_.Install({SIGPIPE}, SIG_IGN);
}

WakeSignals::~WakeSignals() {
  handlers_.Remove();
  close(wakeDescriptor.exchange(-1));
}

int WakeSignals::Descriptor() const { return wakeDescriptor; }

void WakeSignals::Acknowledge() const {
  // One read sets the counter back to 0, however many signals added to it, and does not block when
  // there were none.
  eventfd_t count = 0;
  eventfd_read(wakeDescriptor, &count);
}

void WakeSignals::Interrupt() { NoteInterrupt(SIGINT); }

int WakeSignals::InterruptSignal() const { return interruptSignal; }

bool WakeSignals::TakeContinuation() { return continued.exchange(false); }

}  // namespace kavalon
