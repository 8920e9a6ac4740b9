// Ostrel, the on-line monitor.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "monitor/device/device_control.h"
#include "platform/console/terminal_console.h"

namespace kavalon::ostrel {
namespace {

// Kept apart from EXIT_FAILURE, so that a caller can tell a wrong command line from a monitor that
// could not run.
constexpr int EXIT_USAGE = 2;

constexpr std::string_view USAGE =
    "usage: Ostrel.VxD\n"
    "Watches the drives of the machine in $KAVALON_MACHINE (else ~/.local/share/kavalon): every program "
    "that\n"
    "opens a .COM, .EXE, .DOC or .DOT file there waits until it has been scanned. Alerts are answered on "
    "this\n"
    "terminal. Ctrl+C or SIGTERM stops it, once an alert that waits has been answered. It takes no "
    "arguments.\n";

// False leaves the reason in `error`, which main prints. Each local is built on the ones above it
// and is destroyed before them, so keep the order: the device goes first and the machine last.
bool RunMonitor(std::string& error) {
  const std::unique_ptr<Machine> machine = Machine::Open(Launch::OfThisProcess(), error);
  if (!machine) return false;
  const std::unique_ptr<Console> console = OpenTerminalConsole(InterruptSignals::LEFT_ALONE);
  MessageScreen screen(*console, std::cerr, LocaleCharactersOfEnvironment());
  MonitorDevice device(*machine, screen, std::cout);
  return RunVirtualMachineManager(machine->Folder(), OSTREL_DDB, device, error);
}

}  // namespace
}  // namespace kavalon::ostrel

int main(int argc, char** argv) {
  using namespace kavalon::ostrel;
  if (argc > 1) {
    // Help is given only when --help stands alone. "Ostrel --help x" and "Ostrel x" both refuse x;
    // in the first, argc is at least 3, so argv[2] exists.
    const bool asksForHelp = std::string_view(argv[1]) == "--help";
    if (argc == 2 && asksForHelp) {
      std::cout << USAGE;
      return EXIT_SUCCESS;
    }
    // After --help, the word that follows it is the one refused.
    const std::string_view refused = argv[asksForHelp ? 2 : 1];
    // The word is echoed without its control characters, which could otherwise act on the
    // terminal.
    std::cerr << "Ostrel: it takes no arguments, and '" << kavalon::WithoutControlCharacters(refused)
              << "' is one (--help tells more)\n";
    return EXIT_USAGE;
  }
  std::string error;
  if (RunMonitor(error)) return EXIT_SUCCESS;
  std::cerr << "Ostrel: " << error << '\n';
  return EXIT_FAILURE;
}
