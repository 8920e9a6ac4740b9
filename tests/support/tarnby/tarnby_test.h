// The whole DOS scanner, run in the test's own process on a scripted console.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/console/memory_console.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon::tarnby {

// The package is in C:\KAVALON, D: is an empty folder, and it is noon on 1 January 1997.
class TarnbyTest : public testing::Test {
 protected:
  static constexpr const char* INI = "C:\\KAVALON\\TARNBY.INI";
  static constexpr const char* REPORT = "C:\\KAVALON\\REPORT.DOC";
  static constexpr const char* NO_PROMPTS = "[Vaccination]\nScanWithPause = No\n";

  TarnbyTest();

  // The console and the Dos of the next run. Ask for the Dos once the machine's make-up is settled.
  MemoryConsole& User() { return *console_; }
  FaultyDos& Faults();

  // Fails the test unless the script, and no more, was needed to reach the exit. Gives the exit code.
  int Run(const std::vector<std::string>& arguments = {});
  // Empty when there is none.
  std::string Report();

  TempMachine machine;
  FakeClock& clock = machine.UseFakeClock();
  bool windows95Edition = true;
  // Of the last run.
  std::unique_ptr<MemoryConsole> lastConsole;

  const Bytes program = SampleProgram(ProgramKind::COM);
  const Bytes infected = CurableSpecimen(program);

 private:
  std::unique_ptr<MemoryConsole> console_ = std::make_unique<MemoryConsole>();
  std::unique_ptr<FaultyDos> dos_;
};

// How often the part occurs in the text.
int CountOf(std::string_view text, std::string_view part);

}  // namespace kavalon::tarnby
