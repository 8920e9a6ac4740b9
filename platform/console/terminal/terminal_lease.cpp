#include "platform/console/terminal/terminal_lease.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace kavalon {
namespace {

// Without wrapping, so that writing the last cell does not scroll.
constexpr std::string_view ENTER_SCREEN = "\033[?1049h\033[?7l";
constexpr std::string_view REPORT_MOUSE = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view LEAVE_SCREEN =
    "\033[?1006l\033[?1003l\033[?1000l\033[0m\033[2J\033[?7h\033[?1049l\033[?25h";

// Shared with the handlers.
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

ColourDepth DepthOfTerminal() {
  const std::string_view colours = Environment("COLORTERM");
  return colours == "truecolor" || colours == "24bit" ? ColourDepth::TRUE_COLOUR : ColourDepth::INDEXED_256;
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
  [[maybe_unused]] static const int onceAtExit = std::atexit(GiveBack);
  fatalSignals_.Install({SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
                         SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS},
                        GiveBackAndDie, SA_RESETHAND);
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
