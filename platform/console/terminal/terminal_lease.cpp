#include "platform/console/terminal/terminal_lease.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace kavalon {
namespace {

// Without wrapping, so that writing the last cell does not scroll.
constexpr std::string_view ENTER_SCREEN = "\033[?1049h\033[?7l";
constexpr std::string_view REPORT_MOUSE = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view LEAVE_SCREEN =
    "\033[?1006l\033[?1003l\033[?1000l\033[0m\033[2J\033[?7h\033[?1049l\033[?25h";
constexpr size_t SIGNAL_STACK_SIZE = 65536;

// Shared with the handlers.
std::array<char, SIGNAL_STACK_SIZE> signalStack;
termios settingsBefore;
std::atomic<bool> keyboardTaken = false;
std::atomic<bool> screenTaken = false;

void GiveBack() {
  if (screenTaken.exchange(false)) WriteOutput(LEAVE_SCREEN);
  // Unread mouse reports would reach the shell as text.
  if (keyboardTaken.exchange(false)) tcsetattr(STDIN_FILENO, TCSAFLUSH, &settingsBefore);
}

// The handler has been reset on entry, so the signal now does what it came to do.
void GiveBackAndDie(int signal) {
  GiveBack();
  raise(signal);
}

void GiveBackAndStop(int /*signal*/) {
  const int savedError = errno;
  GiveBack();
  raise(SIGSTOP);
  errno = savedError;
}

// After a stack overflow a handler has no room on the thread's own stack.
void ProvideSignalStack() {
  stack_t stack = {};
  if (sigaltstack(nullptr, &stack) != 0 || !(stack.ss_flags & SS_DISABLE)) return;
  stack = {.ss_sp = signalStack.data(), .ss_size = signalStack.size()};
  sigaltstack(&stack, nullptr);
}

void PrepareForEveryEnd() {
  std::atexit(GiveBack);
  ProvideSignalStack();
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool IsTerminalAttached() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && Environment("TERM") != "dumb";
}

bool IsInForeground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground <= 0 || foreground == getpgrp();
}

TerminalSize SizeOfTerminal() {
  winsize size = {};
  // A serial line does not know its size.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

void WriteOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(written);
    } else if (errno == EAGAIN) {
      pollfd output = {STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (errno != EINTR) {
      return;
    }
  }
}

TerminalLease::TerminalLease() {
  static std::once_flag once;
  std::call_once(once, PrepareForEveryEnd);
  handlers_.Install(
      {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
       SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS,  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR},
      GiveBackAndDie, SA_RESETHAND | SA_ONSTACK);
  handlers_.Install({SIGTSTP}, GiveBackAndStop);
  // Continued in the background, the process stops here, so that it does not take the settings of the
  // shell's line editor for those to put back.
  tcdrain(STDIN_FILENO);
  if (tcgetattr(STDIN_FILENO, &settingsBefore) != 0) return;
  termios settings = settingsBefore;
  settings.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  settings.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  // Ctrl+C stays a signal, but must not cut our output short. Ctrl+Z would leave the shell on our screen.
  settings.c_lflag |= NOFLSH;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  keyboardTaken = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

TerminalLease::~TerminalLease() { GiveBack(); }

void TerminalLease::TakeScreen() {
  if (!screenTaken.exchange(true)) WriteOutput(ENTER_SCREEN);
}

bool TerminalLease::HasScreen() const { return screenTaken; }

void TerminalLease::ReportMouse() {
  if (HasScreen() && !std::exchange(reportsMouse_, true)) WriteOutput(REPORT_MOUSE);
}

}  // namespace kavalon
