// Any TARNBY.HLP in the viewer, under any keys and clicks, and on the printer.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/input.h"
#include "tests/fuzz/harness/machines.h"
#include "tests/fuzz/harness/scripted_screen.h"
#include "textui/help/help.h"
#include "tools/help_compiler/help_compiler.h"

namespace kavalon::fuzz {
namespace {

// Two bytes a step, so the first 16 bytes of an input are the script and the help file begins at
// offset 16.
constexpr int STEP_COUNT = 8;
// Seeds name keys by their place here: 5 is PgDn, 7 is End. A new order would change what they do.
constexpr const char* KEYS[] = {"<Enter>", "<Right>",     "<Left>",    "<Down>", "<Up>",
                                "<PgDn>",  "<PgUp>",      "<End>",     "<Home>", "<Tab>",
                                "<F1>",    "<Backspace>", "<ShiftTab>"};

// A key, or a click on a cell.
void AddStep(MemoryConsole& console, Input& input) {
  const uint8_t first = input.Byte();
  // Read even when the first byte alone would settle the step, so that each step takes two bytes.
  const uint8_t second = input.Byte();
  if (first == 0) {
    console.Type(KEYS[second % std::size(KEYS)]);
  } else {
    // {12, 5} clicks column 12 of row 5. As a first byte of 0 means a key, column 0 is reached by
    // 80, 160 or 240.
    console.Click(first % 80, second % 25);
  }
}

}  // namespace

std::vector<Bytes> Seeds() {
  std::string source = "== Index\n?{Long} and ?{this}[Short] @{phrase}\n== Short\n?{Index}\n== Long\n";
  for (int line = 0; line < 30; ++line) source += line % 9 == 0 ? "?{Short}\n" : "text\n";
  const Bytes steps = {0, 0, 0, 5, 0, 1, 0, 7, 0, 2, 0, 0, 12, 5, 0, 0};
  return {Joined({steps, CompileHelp({{"seed", source}}).file})};
}

void TryInput(ByteView bytes) {
  constexpr std::string_view PATH = "C:\\TARNBY.HLP";
  TempMachine& machine = EmptiedMachine();
  ScriptedScreen screen;
  Input input(bytes);
  // The whole script is queued before the help opens, since ShowHelp returns only when it has been
  // played.
  for (int step = 0; step < STEP_COUNT; ++step) AddStep(screen.console, input);
  machine.Put(PATH, input.Take());

  // The result is not looked at: showing, printing and closing must also cope with a file that was
  // refused.
  OpenHelpFile(screen.ui, machine.TheDos(), PATH);
  ShowHelp(screen.ui, "Index");
  int linesPerPage = 60;
  PrintHelpTopic(screen.ui, "Long", linesPerPage,
                 {[](std::string_view, int lines) { return lines; }, [](auto, const auto&) {}});
  CloseHelpFile(screen.ui);
  // The screen began blank, so its 24 upper rows must read as 24 bare line ends again.
  Require(screen.console.Text({0, 0, 79, 23}) == std::string(24, '\n'), "help puts the screen back");
}

}  // namespace kavalon::fuzz
