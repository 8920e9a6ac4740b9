// The shell of the real desktop. It needs an application.
#pragma once

#include <chrono>

#include "platform/desktop/dde_server.h"
#include "platform/desktop/shell.h"
#include "platform/machine/machine.h"

namespace kavalon {

constexpr std::chrono::seconds DDE_PATIENCE(10);

class DesktopShell : public Shell {
 public:
  DesktopShell(Machine& machine, DdeServer& server, std::chrono::milliseconds patience = DDE_PATIENCE)
      : machine_(machine), server_(server), patience_(patience) {}

  bool WinExec(std::string_view commandLine) override;
  bool DdeInitiate(std::string_view application, std::string_view topic) override;
  bool DdeExecute(std::string_view commands) override;
  void DdeTerminate() override { conversing_ = false; }

 private:
  Machine& machine_;
  DdeServer& server_;
  std::chrono::milliseconds patience_;
  bool conversing_ = false;
};

}  // namespace kavalon
