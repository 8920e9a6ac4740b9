// Ostrel, the on-line monitor.
#include <cstdlib>
#include <iostream>

#include "monitor/device/device_control.h"
#include "platform/console/terminal_console.h"

namespace kavalon::ostrel {
namespace {

bool RunMonitor(std::string& error) {
  const std::unique_ptr<Machine> machine = Machine::Open(Launch::OfThisProcess(), error);
  if (!machine) return false;
  const std::unique_ptr<Console> console = OpenTerminalConsole(InterruptSignals::LEFT_ALONE);
  MessageScreen screen(*console, std::cerr);
  MonitorDevice device(*machine, screen, std::cout);
  return RunVirtualMachineManager(machine->Folder(), OSTREL_DDB, device, error);
}

}  // namespace
}  // namespace kavalon::ostrel

int main() {
  std::string error;
  if (kavalon::ostrel::RunMonitor(error)) return EXIT_SUCCESS;
  std::cerr << "Ostrel: " << error << '\n';
  return EXIT_FAILURE;
}
