// The application object of a windowed program: the display, the package's look, and the way out.
#pragma once

#include <QApplication>
#include <functional>
#include <string_view>

namespace kavalon {

// Qt aborts when it finds no display. From this base's construction until DesktopApplication's, that ends
// the program with one line on standard error and exit code 1 instead.
class DisplayGuard {
 protected:
  explicit DisplayGuard(const char* title);
};

class DesktopApplication : private DisplayGuard, public QApplication {
 public:
  // The title is the default caption of message boxes. The arguments must outlive the application.
  DesktopApplication(int& argc, char** argv, const char* title);
  ~DesktopApplication() override;

  // From now on SIGINT, SIGTERM and SIGHUP wait until the program next handles its messages, so they never
  // fall between two writes to a file. Then `lastAct` runs and the signal ends the program. A second signal
  // does not wait. To be called once.
  void DeferTermination(std::function<void()> lastAct);
};

// For an error that ends the program before its windows exist. The text goes to standard error and, where a
// display can be had, into a box as well: started from the desktop's menu, the program has nobody reading its
// standard error. The arguments are the program's own.
void ReportStartFailure(int& argc, char** argv, const char* title, std::string_view text);

}  // namespace kavalon
