// The application object: it owns all that lasts for a run of the program, and starts it up.
#pragma once

#include <memory>

#include "platform/desktop/application.h"
#include "platform/machine/machine.h"
#include "win_scanner/online/monitor_link.h"
#include "win_scanner/scan/scanner.h"
#include "win_scanner/settings/command_line.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::mirrow {

class CMainFrame;

class CMirrowApp : public DesktopApplication {
 public:
  CMirrowApp(int& argc, char** argv, Machine& machine);
  ~CMirrowApp() override;

  // From the splash until the frame closes. Returns the program's exit code: 1 when it could not start up,
  // or when a scan from the command line did not reach its end.
  int Run();

 private:
  bool InitInstance();
  bool PrepareForScanning();
  bool RunStartupScan();
  void OpenMonitorDevice();

  Machine& machine_;
  MyCmdLineClass commandLine_;
  std::unique_ptr<Dos> dos_;
  Package package_;
  Configuration configuration_;
  Scanner scanner_;
  MonitorLink monitor_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace kavalon::mirrow
