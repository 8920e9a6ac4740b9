/*
 * Prepares a machine with the scanner's package and runs the scanner on it, with a new console and
 * a new Dos for each run.
 */
#include "tests/support/tarnby/tarnby_test.h"

#include <utility>

#include "dos_scanner/startup/tarnby.h"

namespace kavalon::tarnby {

TarnbyTest::TarnbyTest() {
  machine.AddFolderDrive('D');
  machine.SetProgram("C:\\KAVALON\\TARNBY.EXE");
  machine.Put("C:\\KAVALON\\TARNBY.EXE", SampleProgram(ProgramKind::EXE));
  machine.CopyIn(PACKAGE_FOLDER, "C:\\KAVALON", {"KAVALON.CTL", "TARNBY.HLP", "TARNBY.INI"});
}

FaultyDos& TarnbyTest::Faults() {
  // Built on first use and dropped after a run, so faults set for one run do not reach the next.
  if (!dos_) dos_ = std::make_unique<FaultyDos>(machine.TheDos());
  return *dos_;
}

int TarnbyTest::Run(const std::vector<std::string>& arguments) {
  const int exitCode = RunTarnby(machine.TheMachine(), Faults(), *console_, arguments, windows95Edition);
  EXPECT_TRUE(console_->ScriptDone());
  if (console_->hasTerminal) {
    EXPECT_THAT(console_->unansweredScreens, testing::IsEmpty());
  }
  // The used console stays readable in lastConsole until the next run replaces it.
  lastConsole = std::exchange(console_, std::make_unique<MemoryConsole>());
  dos_.reset();
  return exitCode;
}

std::string TarnbyTest::Report() { return machine.Exists(REPORT) ? machine.GetText(REPORT) : ""; }

int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  // The search resumes one character on, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace kavalon::tarnby
