// The program's life on the screen: start-up, then the scheduled scan, the command line's scan or the menus,
// and the one way out. Whatever wants the program to end returns, or interrupts the console, so that
// ExitProgram is always reached.
#pragma once

#include <cstdint>
#include <string>

#include "dos_scanner/scan/scanner.h"
#include "dos_scanner/startup/program_context.h"
#include "dos_scanner/system/critical_errors.h"
#include "dos_scanner/system/monitors.h"
#include "dos_scanner/system/resident_guard.h"

namespace kavalon::tarnby {

constexpr uint32_t STARTUP_FREE_MEMORY = 51200;

class Program {
 public:
  Program(const ProgramContext& context, std::string startDirectory);

  // The exit code.
  int Run();

 private:
  // The steps of start-up answer false when the program is to end.
  bool StartUp();
  bool CheckSchedule();
  void TakeOverFromResidents();
  bool ReserveChecksumStack();
  bool ScanMemory();
  bool LoadVirusData(std::string_view statusText);
  // False when an error ended a scan of the command line or the schedule early.
  bool Work();
  void SaveScreen();
  // Also the standard palette and characters.
  void RestoreScreen();
  void ExitProgram();

  const ProgramContext& context_;
  TextUi& ui_;
  CriticalErrors criticalErrors_;
  ResidentGuard guard_;
  DosMonitor dosMonitor_;
  WindowsMonitor windowsMonitor_;
  ScanTools tools_;
  Scanner scanner_;

  std::string startDirectory_;
  SavedCells savedScreen_;
  CellPosition savedCursor_;
  bool residentsTakenOver_ = false;
  bool virusDataFailed_ = false;
  const char* startFailure_ = nullptr;
};

}  // namespace kavalon::tarnby
