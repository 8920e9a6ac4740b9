// What a windowed program asks of the desktop around it. This header needs no Qt. All texts are ANSI.
#pragma once

#include <string_view>

namespace kavalon {

class Shell {
 public:
  virtual ~Shell() = default;

  // Starts "X:\PATH\PROGRAM.EXE /SWITCHES" on this machine and does not wait for it.
  virtual bool WinExec(std::string_view commandLine) = 0;

  // Opens a DDE conversation. False when no server answers to these names.
  virtual bool DdeInitiate(std::string_view application, std::string_view topic) = 0;
  // Sends a command string and waits for its acknowledgement. False when that is negative or does not come.
  virtual bool DdeExecute(std::string_view commands) = 0;
  virtual void DdeTerminate() = 0;
};

}  // namespace kavalon
