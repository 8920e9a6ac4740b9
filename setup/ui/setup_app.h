// The setup program on the real desktop.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/desktop/application.h"
#include "platform/desktop/desktop_shell.h"
#include "platform/desktop/program_manager.h"
#include "setup/flow/setup_program.h"
#include "setup/ui/main_window.h"

namespace kavalon::setup {

class SetupApp : public DesktopApplication {
 public:
  SetupApp(int& argc, char** argv, Machine& machine, uint32_t packageSize);

  // Returns the exit code.
  int WinMain();

 private:
  void PostCommand(SetupCommand command);
  // Handles a command that was posted to the main window.
  void WNDPROC(SetupCommand command);

  std::unique_ptr<Dos> dos_;
  ProgramManager programManager_;
  DesktopShell shell_;
  MainWindow window_;
  SetupProgram program_;
};

}  // namespace kavalon::setup
