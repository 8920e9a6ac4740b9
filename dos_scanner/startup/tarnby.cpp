#include "dos_scanner/startup/tarnby.h"

#include <cstdio>

#include "base/code_page.h"
#include "dos_scanner/settings/ini_file.h"
#include "dos_scanner/startup/program.h"
#include "platform/console/terminal_console.h"

namespace kavalon::tarnby {
namespace {

struct Configuration {
  MonitorConfiguration monitor;
  DosScannerSettings scanner;
};

Configuration LoadConfiguration(Dos& dos, const PackagePaths& paths) {
  return {{LoadMonitorSettings(dos)}, ReadIniFile(dos, paths.iniFilePath)};
}

void ShowUsage(Console& console, std::string_view message) { console.WriteText(UsageText(message)); }

}  // namespace

int RunTarnby(Machine& machine, Dos& dos, Console& console, const std::vector<std::string>& arguments,
              bool windows95Edition) {
  if (machine.TheResidents().freeFarMemory < STARTUP_FREE_MEMORY) {
    console.WriteText("\nInsufficient memory.\n");
    return 1;
  }
  if (console.PeekKey() == ESC_KEY) return 1;

  const std::string startDirectory = WorkingDirectory(dos);
  const PackagePaths paths = LocatePackage(dos, machine.ProgramPath(NameStyle::SHORT));
  auto [monitor, settings] = LoadConfiguration(dos, paths);
  const CommandLine commandLine = TakeCommandLine(dos, arguments);
  if (commandLine.showUsage) {
    ShowUsage(console, commandLine.usageMessage);
    EnterDirectory(dos, startDirectory);
    return 0;
  }

  TextUi ui(console, machine.TheClock());
  ReportFile report(dos, settings, paths, machine.Folder());
  const ProgramContext context{machine, dos,         ui,     settings,        monitor,
                               paths,   commandLine, report, windows95Edition};
  return Program(context, startDirectory).Run();
}

int RunTarnbyProcess(int argc, char** argv, bool windows95Edition) {
  std::string error;
  const std::unique_ptr<Machine> machine = Machine::Open(Launch::OfThisProcess(), error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> arguments;
  // What DOS cannot spell becomes the empty argument, which is an invalid path.
  for (int i = 1; i < argc; ++i) arguments.push_back(FromUtf8(CodePage::OEM, argv[i]).value_or(""));
  const std::unique_ptr<Dos> dos = machine->NewDos(NameStyle::SHORT);
  const std::unique_ptr<Console> console = OpenTerminalConsole();
  return RunTarnby(*machine, *dos, *console, arguments, windows95Edition);
}

}  // namespace kavalon::tarnby
